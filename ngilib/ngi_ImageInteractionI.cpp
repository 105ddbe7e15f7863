#include "ngilib/ngi_ImageInteractionI.h"

ngi_ImageInteractionI::ngi_ImageInteractionI()
    : m_poCurrentImage(nullptr), m_oImage(), m_oImageList(), m_nCurrentImageListIndex(-1),
      m_bRedraw(1) {}

void ngi_ImageInteractionI::Init() {
    m_bRedraw = 1;
    m_poCurrentImage = nullptr;
    m_oImageList.Clear();
    m_nCurrentImageListIndex = -1;
}

BooleanT ngi_ImageInteractionI::Create() { return 1; }

void ngi_ImageInteractionI::Show(BooleanT) {}

void ngi_ImageInteractionI::Update() {}

BooleanT ngi_ImageInteractionI::Destroy() { return 1; }

void ngi_ImageInteractionI::CycleThroughImageList(int, BooleanT) {}

void ngi_ImageInteractionI::SetImage(const ngi_ImageC* p_poImage) {
    if (p_poImage != nullptr) {
        m_oImage = *p_poImage;
        m_poCurrentImage = &m_oImage;
        m_bRedraw = 1;
    } else {
        m_poCurrentImage = nullptr;
    }
    m_nCurrentImageListIndex = -1;
}

void ngi_ImageInteractionI::AddImageToList(const ngi_ImageC* p_poImage) {
    if (p_poImage != nullptr) {
        m_oImageList.Add(*p_poImage);
    }
}

void ngi_ImageInteractionI::ClearImageList() {
    m_oImageList.Clear();
    if (m_nCurrentImageListIndex >= 0) {
        m_poCurrentImage = nullptr;
        m_nCurrentImageListIndex = -1;
    }
}

void ngi_ImageInteractionI::SetImageToFirstFromList() {
    if (m_oImageList.Count() > 0) {
        m_poCurrentImage = m_oImageList[0];
        m_nCurrentImageListIndex = 0;
        m_bRedraw = 1;
    } else {
        m_poCurrentImage = nullptr;
        m_nCurrentImageListIndex = -1;
    }
}

void ngi_ImageInteractionI::SetImageToNextFromList(BooleanT p_bLoop) {
    if (m_nCurrentImageListIndex < 0) {
        SetImageToFirstFromList();
        return;
    }
    if (m_nCurrentImageListIndex + 1 < m_oImageList.Count()) {
        ++m_nCurrentImageListIndex;
        m_poCurrentImage = m_oImageList[m_nCurrentImageListIndex];
        m_bRedraw = 1;
    } else if (p_bLoop) {
        SetImageToFirstFromList();
    }
}
