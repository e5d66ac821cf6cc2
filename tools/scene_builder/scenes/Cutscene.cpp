#include "tools/scene_builder/scenes/Cutscene.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/UI/c_UI.h"

namespace scene_builder {

void CutsceneDirector(SceneBuilder& b, const std::string& script) {
  c_UI& caption = b.Text("CutsceneCaption", "CutsceneCaption", 5, " ", {0, -0.8f, 0}, 1.0f);
  // The caption's text starts at the left third; the script writes lines of
  // up to about 40 characters.
  b.SetTransform(*b.engine().factory.GetEntity(caption.entityID), {-0.55f, -0.82f, 0}, {0.01f, 0.01f, 1});
  b.Script(*b.engine().factory.GetEntity(caption.entityID), script);
}

void CutsceneFigure(SceneBuilder& b, const Vector3f& position, const std::string& script) {
  Entity& figure = b.Prop("CutsceneFigure", " ", position, {0.8f, 1.8f, 0.8f}, {}, "metal_roof_diff.dds");
  b.Script(figure, script);
}

}  // namespace scene_builder
