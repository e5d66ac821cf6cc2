// The interface's names for scripts: the system, its elements by instance
// id or by in-game name, the sliding panels and the prompt clips. Elements
// are held by handle, resolved at every use, so a destroyed one reads as nil.
#include <climits>
#include <cmath>

#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/UI/s_UI.h"

void s_UI::RegisterLua(LuaState& lua) {
  lua.SetFunction("Getg_s_UIPtr", []() -> s_UI* { return g_s_UI; });
  lua.NewUsertype<s_UI>("s_UI")
      .Field("mDisplayEndScreenDONOTUSETHIS", &s_UI::mDisplayEndScreenDONOTUSETHIS)
      .Field("mEndofCutscene", &s_UI::mEndofCutscene)
      .Method("fReleaseAllIndicators", [](s_UI& ui) { ui.fReleaseAllIndicators(); });

  lua.SetFunction("Getc_UI", [](LuaId<uint32_t> id) -> c_UI* {
    return g_s_UI ? FindFiledComponent(g_s_UI->uiManager, id) : nullptr;
  });
  NewComponentUsertype<c_UI>(lua, "c_UI")
      .Field("currIndex", &c_UI::currIndex)
      .Field("spriteSheetTextureName", &c_UI::spriteSheetTextureName)
      .Field("display", &c_UI::display)
      .Field("message", &c_UI::message)
      .Field("writeMessage", &c_UI::writeMessage)
      .Field("mSlideState", &c_UI::mSlideState)
      .Field("mSliderActivated", &c_UI::mSliderActivated)
      .Field("gamma", &c_UI::gamma)
      .Field("mEndFrame", &c_UI::mEndFrame);

  lua.SetFunction("fGetInGameUIByName",
                  [](const std::string& name) -> c_UI* { return g_s_UI ? g_s_UI->GetInGameUIByName(name) : nullptr; });
  lua.SetFunction("fActivateSliderUI", [](const std::string& name, bool activate) {
    if (g_s_UI) g_s_UI->fActivateSliderUI(name, activate);
  });
  lua.SetFunction("fShowInGameUI", [](const std::string& name, bool show, double clip) {
    // A clip that is no number of the int range changes nothing.
    if (!g_s_UI || !std::isfinite(clip)) return;
    const double rounded = std::round(clip);
    if (rounded < static_cast<double>(INT_MIN) || rounded > static_cast<double>(INT_MAX)) return;
    g_s_UI->ShowInGameUI(name, show, static_cast<int>(rounded));
  });
}
