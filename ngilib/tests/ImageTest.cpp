// Images: the list's growth, cycling through it, clearing under the
// current image.
#include <gtest/gtest.h>

#include <string>

#include "ngilib/ngi_ImageInteractionI.h"

namespace {

std::string name(int i) { return "image" + std::to_string(i) + ".png"; }

TEST(ImageList, GrowsPastTenAndAnswersNullOutside) {
    ngi_ImageListC list;
    for (int i = 0; i < 40; ++i) {
        ngi_ImageC image(name(i).c_str(), i % 2 == 0 ? "http://example.test/" : nullptr);
        ASSERT_TRUE(list.Add(image));
    }
    ASSERT_EQ(list.Count(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_STREQ(list[i]->GetFilename(), name(i).c_str());
        EXPECT_EQ(list[i]->GetHyperlink() == nullptr, i % 2 != 0);
    }
    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(list[40], nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list[0], nullptr);
}

TEST(Image, CopiesAreIndependent) {
    ngi_ImageC* source = new ngi_ImageC("a.png", "link");
    ngi_ImageC copy(*source);
    source->SetFilename(nullptr);
    EXPECT_EQ(source->GetFilename(), nullptr);
    delete source;
    EXPECT_STREQ(copy.GetFilename(), "a.png");
    EXPECT_STREQ(copy.GetHyperlink(), "link");
    copy.SetHyperlink(copy.GetHyperlink());
    EXPECT_STREQ(copy.GetHyperlink(), "link");
    const auto& same = copy;
    copy = same;  // self-assignment
    EXPECT_STREQ(copy.GetFilename(), "a.png");
}

class ImageInteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            ngi_ImageC image(name(i).c_str());
            m_images.AddImageToList(&image);
        }
        m_images.AddImageToList(nullptr);
        m_images.m_bRedraw = 0;
    }
    const char* current() const {
        return m_images.GetCurrentImage() != nullptr ? m_images.GetCurrentImage()->GetFilename() : "<none>";
    }
    ngi_ImageInteractionI m_images;
};

TEST_F(ImageInteractionTest, CyclesWithAndWithoutLoop) {
    EXPECT_EQ(m_images.m_oImageList.Count(), 3);
    EXPECT_STREQ(current(), "<none>");
    m_images.SetImageToNextFromList(0);  // not from the list: the first
    EXPECT_STREQ(current(), "image0.png");
    EXPECT_TRUE(m_images.m_bRedraw);
    m_images.SetImageToNextFromList(0);
    m_images.SetImageToNextFromList(0);
    EXPECT_STREQ(current(), "image2.png");
    m_images.m_bRedraw = 0;
    m_images.SetImageToNextFromList(0);  // the last stays without loop
    EXPECT_STREQ(current(), "image2.png");
    EXPECT_FALSE(m_images.m_bRedraw);
    EXPECT_EQ(m_images.m_nCurrentImageListIndex, 2);
    m_images.SetImageToNextFromList(1);  // with loop back to the first
    EXPECT_STREQ(current(), "image0.png");
    EXPECT_EQ(m_images.m_nCurrentImageListIndex, 0);
}

TEST_F(ImageInteractionTest, SetImageLeavesTheList) {
    m_images.SetImageToFirstFromList();
    ngi_ImageC single("single.png");
    m_images.SetImage(&single);
    EXPECT_STREQ(current(), "single.png");
    EXPECT_EQ(m_images.m_nCurrentImageListIndex, -1);
    // Clearing the list keeps an image that is not from it.
    m_images.ClearImageList();
    EXPECT_STREQ(current(), "single.png");
    m_images.SetImage(nullptr);
    EXPECT_STREQ(current(), "<none>");
}

TEST_F(ImageInteractionTest, ClearingUnderTheCurrentImageDropsIt) {
    m_images.SetImageToFirstFromList();
    m_images.SetImageToNextFromList(0);
    m_images.ClearImageList();
    EXPECT_STREQ(current(), "<none>");
    EXPECT_EQ(m_images.m_nCurrentImageListIndex, -1);
    m_images.SetImageToFirstFromList();  // an empty list: none
    EXPECT_STREQ(current(), "<none>");
    m_images.SetImageToNextFromList(1);
    EXPECT_STREQ(current(), "<none>");
}

TEST_F(ImageInteractionTest, InitClearsAndBaseOperationsSucceed) {
    m_images.SetImageToFirstFromList();
    m_images.m_bRedraw = 0;
    m_images.Init();
    EXPECT_TRUE(m_images.m_bRedraw);
    EXPECT_STREQ(current(), "<none>");
    EXPECT_EQ(m_images.m_oImageList.Count(), 0);
    EXPECT_TRUE(m_images.Create());
    EXPECT_TRUE(m_images.Destroy());
    EXPECT_EQ(m_images.GetClassId(), 6u);
}

}  // namespace
