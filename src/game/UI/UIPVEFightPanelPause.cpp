#include "UI/UIPVEFightPanel.h"

void UIPVEFightPanel::ShowPause(int /*type*/) { }
void UIPVEFightPanel::BtnReturnMenuClick(qv::Node* /*ga*/) { }
void UIPVEFightPanel::WV_BtnClick(qv::Node* /*ga*/) { }
void UIPVEFightPanel::IsWathcVideo(bool /*_yes*/) { }
void UIPVEFightPanel::WatchVideoToGetHelp() { }
void UIPVEFightPanel::AnimalsRelive() { }
void UIPVEFightPanel::HostageRelive() { }
