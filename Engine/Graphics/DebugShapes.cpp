// Debug drawing at the end of the scene pass: the queued wire shapes and the
// navigation mesh's line list.
#include <epoxy/gl.h>

#include <algorithm>

#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/s_Graphics.h"

namespace {
// By colour index; any other index draws white.
const Vector3f kShapeColours[5] = {{1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};

Vector3f ShapeColour(int32_t index) { return index >= 0 && index < 5 ? kShapeColours[index] : kShapeColours[0]; }
}  // namespace

void s_Graphics::DrawDebugShapes() {
  Shader* wire = debugQueue.wireMesh.get();
  if (!mGlReady || !wire) {
    debugQueue.count = 0;
    return;
  }
  c_Camera& camera = ActiveCamera();
  camera.UpdateProjection();
  const Matrix4x4 projection = camera.projection;
  const Matrix4x4 view = camera.view;

  wire->Use();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glDisable(GL_CULL_FACE);
  const size_t count = std::min(static_cast<size_t>(std::max(debugQueue.count, 0)), debugQueue.entries.size());
  for (size_t i = 0; i < count; ++i) {
    const DebugShape& shape = debugQueue.entries[i];
    // A key without a primitive model has nothing to draw (an empty name
    // would name the models folder itself).
    auto name = debugQueue.primitiveModels.find(shape.shapeKey);
    if (name == debugQueue.primitiveModels.end() || name->second.empty()) continue;
    Model* model = FindModel(name->second);
    if (!model || model->vao == 0) continue;
    glBindVertexArray(model->vao);
    wire->Use();
    wire->SetVec3(uniform::Color, ShapeColour(shape.colourIndex));
    wire->SetMat4(uniform::MVP, projection * (view * shape.model));
    for (const Submesh& submesh : model->submeshes) DrawSubmesh(kProgramWireMesh, submesh, 0);
    glBindVertexArray(0);
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_CULL_FACE);
  debugQueue.count = 0;
}

void s_Graphics::BuildDebugLineBuffer() {
  if (!mGlReady || debugLines.empty()) return;
  // Made once; every upload refills the same buffer.
  if (debugLineVao == 0) {
    glGenVertexArrays(1, &debugLineVao);
    glGenBuffers(1, &debugLineVbo);
    glBindVertexArray(debugLineVao);
    glBindBuffer(GL_ARRAY_BUFFER, debugLineVbo);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, debugLineVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(debugLines.size() * sizeof(debugLines[0])),
               debugLines.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void s_Graphics::DrawDebugLines() {
  if (!mGlReady || debugLines.empty()) return;
  BuildDebugLineBuffer();
  glBindVertexArray(debugLineVao);
  const GLsizei vertices = static_cast<GLsizei>(debugLines.size() * 2);
  glDrawArrays(GL_LINES, 0, vertices);
  ++lastFrame.drawCalls;
  if (recordDraws) lastFrame.draws.push_back(DrawCall{kProgramLit, static_cast<uint32_t>(vertices), 0});
  glBindVertexArray(0);
}
