// The player's render quality: stored in the profile, it replaces the renderer's own default when
// the renderer is attached and every later choice reaches it at once; $QUELVAR_QUALITY wins.
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "RenderFixture.h"
#include "prefs/Prefs.h"
#include "render/QualityChoice.h"

namespace {

class QualityChoiceTest : public qvtest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped()) return;
        std::filesystem::remove(path_);
        store_ = std::make_unique<qv::PrefStore>(path_.string());
        qv::Prefs::Use(store_.get());
        before_ = renderer_->Quality();
        ::unsetenv("QUELVAR_QUALITY");
    }
    void TearDown() override {
        qv::AttachRenderQuality(nullptr);
        ::unsetenv("QUELVAR_QUALITY");
        if (renderer_) renderer_->SetQuality(before_);
        qv::Prefs::Use(nullptr);
        store_.reset();
        std::filesystem::remove(path_);
    }
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() / ("quelvar-quality-" + std::to_string(::getpid()) + ".sqlite3");
    std::unique_ptr<qv::PrefStore> store_;
    qv::RenderQuality before_ = qv::RenderQuality::High;
};

TEST_F(QualityChoiceTest, TheStoredChoiceReplacesTheDefaultAndNewChoicesApplyAtOnce) {
    renderer_->SetQuality(renderer_->DefaultQuality());
    qv::AttachRenderQuality(renderer_.get());
    EXPECT_EQ(renderer_->Quality(), renderer_->DefaultQuality()) << "nothing stored: the default stays";
    qv::ChooseRenderQuality(qv::RenderQuality::Low);
    EXPECT_EQ(renderer_->Quality(), qv::RenderQuality::Low);
    EXPECT_EQ(qv::CurrentRenderQuality(), qv::RenderQuality::Low);
    EXPECT_EQ(qv::Prefs::GetString("RenderQuality"), "low");
    // A later start: the stored choice is applied when the renderer is attached.
    qv::AttachRenderQuality(nullptr);
    renderer_->SetQuality(qv::RenderQuality::High);
    qv::AttachRenderQuality(renderer_.get());
    EXPECT_EQ(renderer_->Quality(), qv::RenderQuality::Low);
    // A stored text that names no quality is no choice.
    qv::Prefs::SetString("RenderQuality", "ultra");
    EXPECT_FALSE(qv::StoredRenderQuality().has_value());
}

TEST_F(QualityChoiceTest, TheEnvironmentsQualityWinsOverTheStoredAndTheChosenOne) {
    qv::Prefs::SetString("RenderQuality", "low");
    ::setenv("QUELVAR_QUALITY", "high", 1);
    renderer_->SetQuality(qv::RenderQuality::High); // as the renderer starts with it set
    qv::AttachRenderQuality(renderer_.get());
    EXPECT_EQ(renderer_->Quality(), qv::RenderQuality::High);
    qv::ChooseRenderQuality(qv::RenderQuality::Medium);
    EXPECT_EQ(renderer_->Quality(), qv::RenderQuality::High);
    EXPECT_EQ(qv::Prefs::GetString("RenderQuality"), "medium") << "the choice is still kept for later runs";
}

} // namespace
