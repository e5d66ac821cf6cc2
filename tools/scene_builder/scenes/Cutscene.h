#pragma once
// The parts the three cutscenes share.
#include <string>

#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

// The cutscene's director: an entity named "CutsceneCaption" with a text
// element (group 5, no code of its own; the script shows it and changes its
// text) and the scene's script "Assets/Lua/" + script, which ends the
// cutscene by setting the interface system's mEndofCutscene.
void CutsceneDirector(SceneBuilder& b, const std::string& script);

// The shadow creature's stand-in: a dark box moved by its own script.
void CutsceneFigure(SceneBuilder& b, const Vector3f& position, const std::string& script);

}  // namespace scene_builder
