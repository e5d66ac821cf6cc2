// The interface's names for scripts.
#include <string>

#include "Engine/Lua/LuaState.h"
#include "tests/ui_elements/ElementsFixture.h"

namespace test {
namespace {

using UILua = ElementsFixture;

// Runs one script against three elements built in C++ and checks the outcome from both sides:
// asserts inside the script end it at the first wrong value, and the expectations after it read
// the same elements directly. The script finds elements by id and by name, writes their fields,
// then calls the slider, release and show globals. Order matters in it: the show calls with
// unusable clips come before the one that works, because that one overwrites frames and texture
// written earlier.
TEST_F(UILua, ScriptsReadAndWriteElementsAndCallTheGlobals) {
  c_UI* first = AddElement("Prompt", 2);
  c_UI* panel = AddElement("Panel", 4);
  c_UI* arrow = AddElement("Arrow", 5);
  // The script names the first two elements by their instance ids.
  ASSERT_EQ(panel->id.instance_id, first->id.instance_id + 1);
  const std::string ids = "local a, b = " + std::to_string(first->id.instance_id) + ", " +
                          std::to_string(panel->id.instance_id) + "\n";
  // Attached and shown from the start, so that fReleaseAllIndicators in the script has both states
  // to undo.
  arrow->mAttachedEntity = AddEnemy({});
  arrow->display = true;
  first->message = "Hello";
  LuaState lua;
  ui().RegisterLua(lua);
  const LuaCallResult run = lua.RunString(ids + R"(
    local e = Getc_UI(a)
    assert(Getc_UI(a + 0.6) == Getc_UI(b), "ids round to the nearest")
    assert(Getc_UI(a - 0.4) == e)
    assert(Getc_UI(b + 7) == nil)
    assert(Getc_UI(0/0) == nil and Getc_UI(math.huge) == nil and Getc_UI(-1) == nil and Getc_UI(2^32) == nil)
    assert(e.message == "Hello" and e.display == false and e.currIndex == 0)
    e.currIndex = 5
    e.spriteSheetTextureName = "Assets/Textures/Other.dds"
    e.display = true
    e.message = "Bye"
    e.writeMessage = false
    e.mSlideState = true
    e.mSliderActivated = true
    e.gamma = true
    e.mEndFrame = 9
    assert(e.spriteSheetTextureName == "Assets/Textures/Other.dds" and e.message == "Bye")
    assert(e.mEndFrame == 9 and e.gamma and e.mSliderActivated and not e.writeMessage)
    assert(fGetInGameUIByName("Panel") == Getc_UI(b))
    assert(fGetInGameUIByName("None") == nil)
    fActivateSliderUI("Panel", true)
    local ui = Getg_s_UIPtr()
    assert(ui.mEndofCutscene == false)
    ui.mEndofCutscene = true
    ui.mDisplayEndScreenDONOTUSETHIS = true
    ui:fReleaseAllIndicators()
    fShowInGameUI("Prompt", false, 0/0)
    fShowInGameUI("Prompt", false, 1e300)
    fShowInGameUI("Prompt", false, -1e300)
    assert(e.display == true, "a clip that is no int changes nothing")
    fShowInGameUI("Prompt", true, 2.5)
    return e.currIndex
  )");
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.resultText.value_or(""), "34");  // clip 3, rounded away from zero
  // Clip 3 ends at cell 36, and starting it replaced the 9 that the script had written here.
  EXPECT_EQ(first->mEndFrame, 36u);
  EXPECT_EQ(first->message, "Bye");
  // The clip's start also replaced the script's Other.dds, while the message kept the script's
  // text.
  EXPECT_EQ(first->spriteSheetTextureName, "Assets/Textures/ShadowAbsorptionPrompt.dds");
  EXPECT_TRUE(first->mSlideState);
  EXPECT_TRUE(panel->mSliderActivated);
  EXPECT_TRUE(ui().mEndofCutscene);
  EXPECT_TRUE(ui().mDisplayEndScreenDONOTUSETHIS);
  EXPECT_FALSE(arrow->mAttachedEntity.IsSet());
  EXPECT_FALSE(arrow->display);
}

}  // namespace
}  // namespace test
