#pragma once
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace app {

// "ProgressNotSaved": the one notice a player gets when the settings store cannot write
// (disk full, file locked); it rises and fades like "SomethingWentWrong".
inline constexpr const char* kProgressNotSaved = ui::ScreenNames::kProgressNotSaved;
void BuildProgressNotSavedScreen(ui::UIController& ui);

}  // namespace app
