// Images (splash, banner, logo): one image set directly or a list cycled
// through. Slots: destructors, GetClassId, Init, Create, Show, Update,
// Destroy, CycleThroughImageList.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "ngilib/ngi_ImageC.h"
#include "ngilib/ngi_ImageListC.h"
#include "ngilib/ngi_InteractionI.h"

class ngi_ImageInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 6;
    static unsigned long ClassId() { return m_nClassId; }

    ngi_ImageInteractionI();
    ~ngi_ImageInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }

    // Redraw set, no current image, the list cleared, index -1.
    virtual void Init();
    virtual BooleanT Create();
    virtual void Show(BooleanT p_bShow);
    virtual void Update();
    virtual BooleanT Destroy();
    virtual void CycleThroughImageList(int p_nTime, BooleanT p_bLoop);

    // A copy becomes the current image (null: none); the index becomes -1.
    void SetImage(const ngi_ImageC* p_poImage);
    // Appends a copy; null is ignored.
    void AddImageToList(const ngi_ImageC* p_poImage);
    // A current image from the list is dropped.
    void ClearImageList();
    void SetImageToFirstFromList();
    // The next list image; at the last one, the first only with p_bLoop. A
    // current image not from the list goes to the first.
    void SetImageToNextFromList(BooleanT p_bLoop);
    const ngi_ImageC* GetCurrentImage() const { return m_poCurrentImage; }

    ngi_ImageC* m_poCurrentImage;
    ngi_ImageC m_oImage;
    ngi_ImageListC m_oImageList;
    int m_nCurrentImageListIndex;
    BooleanT m_bRedraw;
};
