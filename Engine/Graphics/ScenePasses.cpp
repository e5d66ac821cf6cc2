// The scene pass of s_Graphics and its draws: light uniforms, instanced
// static models, skinned models, the light cube, the flat shadow quads and
// the transparent objects back to front.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/Rotation.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"

namespace {
constexpr Vector3f kVertical{0.0f, 1.0f, 0.0f};
// The programs that SetLightUniforms feeds; one that is not listed keeps the light values it last
// received.
constexpr int kLitPrograms[5] = {kProgramLit, kProgramLitInstanced, kProgramNoShadow, kProgramNoShadowBones,
                                 kProgramLitBones};

// The names are put together on the first call and handed out by reference, so setting uniforms in
// each frame builds no strings. k must lie from 0 to kShadowCascades - 1. There are three
// initialisers, so a higher cascade count needs more of them here and in LightSpaceMatrixName, or
// the further names are empty.
const std::string& ShadowMapName(int k) {
  static const std::string names[kShadowCascades] = {uniform::Element(uniform::ShadowMapPrefix, 0),
                                                     uniform::Element(uniform::ShadowMapPrefix, 1),
                                                     uniform::Element(uniform::ShadowMapPrefix, 2)};
  return names[k];
}

const std::string& LightSpaceMatrixName(int k) {
  static const std::string names[kShadowCascades] = {uniform::Element(uniform::LightSpaceMatrixPrefix, 0),
                                                     uniform::Element(uniform::LightSpaceMatrixPrefix, 1),
                                                     uniform::Element(uniform::LightSpaceMatrixPrefix, 2)};
  return names[k];
}

// Leaves the specular unit active. BindMaterial selects its units itself, so it does not depend on
// which one was active before.
void UnbindMaterialUnits() {
  for (int unit : {kUnitDiffuse, kUnitNormal, kUnitSpecular}) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

// Objects drawn by the no-shadow programs outside the transparent draw are
// whole and opaque: those programs discard with drawObject 0 and blend with
// alpha, which no other draw sets for them.
void SetOpaque(Shader& shader) {
  shader.SetInt(uniform::DrawObject, 1);
  shader.SetFloat(uniform::Alpha, 1.0f);
}
}  // namespace

// Opaque objects come first and transparent ones near the end, because blending mixes a surface
// with the colour already in the frame. The draws share programs and leave uniforms behind, so
// each step selects its program and sets again what an earlier step may have changed.
void s_Graphics::ScenePass() {
  c_Camera& camera = ActiveCamera();

  // Opaque static models, instanced.
  SetLightUniforms();
  DrawInstanced(kProgramLitInstanced, camera);

  // Skinned models.
  if (Shader* bones = Program(kProgramLitBones)) bones->Use();
  DrawSkinned(kProgramLitBones, camera);

  // The light's uniforms, then the billboards.
  SetLightUniforms();
  DrawBillboards();

  // A small cube at the first light.
  Shader* lit = Program(kProgramLit);
  if (c_BaseLight* light = FirstLight()) {
    Model* cube = FindModel("cube.fbxmvn");
    if (cube && lit) {
      lit->Use();
      // DrawTransparent leaves the alpha and drawObject of its last object in this program, and
      // uniforms keep their values from frame to frame, so both are reset here.
      SetOpaque(*lit);
      // With column vectors the right-hand matrix acts first: the cube shrinks to a tenth about
      // its own origin and then moves to the light. The other way round the position would shrink
      // as well, and a light at x = 10 would show its cube at x = 1.
      const Matrix4x4 m = Matrix4x4::Translation(light->position.x, light->position.y, light->position.z) *
                          Matrix4x4::Scale(0.1f, 0.1f, 0.1f);
      DrawModel(kProgramLit, *cube, cube->materials, m, camera);
    }
  }

  // The navigation-mesh lines.
  if (lit) {
    lit->Use();
    // There is no model matrix in the product, so the line points are taken as world coordinates.
    // This also replaces the matrix that the cube left in the program.
    lit->SetMat4(uniform::MVP, ViewProjection(camera));
    DrawDebugLines();
  }

  // The flat shadow quads.
  if (Shader* lamp = Program(kProgramLamp)) {
    lamp->Use();
    lamp->SetMat4(uniform::MVP, ViewProjection(camera));
    DrawShadowQuads();
  }

  // Transparent objects back to front, then the debug shapes.
  DrawTransparent(kProgramLit, camera);
  DrawDebugShapes();
}

// Updates the shared light direction first and then sends it, with each light's colours, to the
// listed programs. While the game plays, lightDir, ld and lightAngle keep the values they have.
void s_Graphics::SetLightUniforms() {
  c_Camera& camera = ActiveCamera();
  // In the editor the first light's x alone steers the light.
  if (!(g_Engine && g_Engine->isPlaying)) {
    if (c_BaseLight* light = FirstLight()) {
      const float a = light->position.x;
      // The x position is read as an angle in degrees: x = 90 turns (1, -1, 0) to about (0, -1,
      // -1). The constant axis selects the overload that takes the axis by value, since the other
      // one normalises its argument in place.
      const Matrix4x4 r = MakeRotation(a, kVertical);
      lightDir = RotatePoint(r, Vector3f{1.0f, -1.0f, 0.0f});
      // This is the direction that SetProgramLightUniforms sends. It is steeper than lightDir and
      // has length 1, where lightDir has about 1.414.
      ld = RotatePoint(r, Vector3f{0.246266f, -0.969202f, 0.0f});
      lightAngle = a;
    }
  }
  // Every active light in turn: the last one wins. A level without any
  // light is lit as by a default light, so it stays visible.
  if (lightManager.mDenseList.empty()) {
    static const c_BaseLight defaults;
    for (int program : kLitPrograms) SetProgramLightUniforms(program, defaults, camera);
    return;
  }
  for (c_BaseLight* light : lightManager.mDenseList) {
    // If there are lights but none is active, nothing is sent and the programs keep their last
    // values; the default light serves an empty list alone.
    if (!light->isActive) continue;
    for (int program : kLitPrograms) SetProgramLightUniforms(program, *light, camera);
  }
}

// Leaves the given program in use, so a draw that follows has to select its own.
void s_Graphics::SetProgramLightUniforms(int program, const c_BaseLight& light, const c_Camera& camera) {
  Shader* shader = Program(program);
  if (!shader) return;
  shader->Use();
  // The two no-shadow programs get neither shadow maps nor light matrices.
  if (program == kProgramLit || program == kProgramLitInstanced || program == kProgramLitBones) {
    for (int k = 0; k < kShadowCascades; ++k) {
      // The cascades take consecutive texture units from kUnitFirstShadowMap on. The sampler
      // uniform receives the unit number, not the texture id, so both lines must add the same k.
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kUnitFirstShadowMap + k));
      glBindTexture(GL_TEXTURE_2D, shadowMaps[k]);
      shader->SetInt(ShadowMapName(k), kUnitFirstShadowMap + k);
      shader->SetMat4(LightSpaceMatrixName(k), lightSpaceMatrices[k]);
    }
    // Back to unit 0, so that a later bind which selects no unit does not replace the last shadow
    // map.
    glActiveTexture(GL_TEXTURE0);
    shader->SetInt(uniform::CastShadow, light.castShadow ? 1 : 0);
  }
  shader->SetInt(uniform::Gamma, light.gamma ? 1 : 0);
  shader->SetFloat(uniform::GammaValue, light.gammaValue);
  // The direction comes from the shared member and not from the light, so several lights differ in
  // colour and strength but not in direction.
  shader->SetVec3(uniform::DirLightDirection, ld);
  shader->SetVec3(uniform::DirLightAmbient, light.ambient);
  // Intensity scales the diffuse part alone: 2 with a diffuse value of 0.4 gives 0.8, while
  // ambient and specular stay as they are.
  shader->SetVec3(uniform::DirLightDiffuse, light.diffuse * light.intensity);
  shader->SetVec3(uniform::DirLightSpecular, light.specular);
  shader->SetVec3(uniform::ViewPos, camera.Position);
}

// The textures go to the units and the unit numbers to the samplers. Both halves must use the same
// constants, or the shader would read one map as another.
void s_Graphics::BindMaterial(Shader& shader, const Material& material) {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kUnitDiffuse));
  glBindTexture(GL_TEXTURE_2D, material.DiffuseTexture.id);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kUnitNormal));
  glBindTexture(GL_TEXTURE_2D, material.NormalTexture.id);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kUnitSpecular));
  glBindTexture(GL_TEXTURE_2D, material.SpecularTexture.id);
  shader.SetInt(uniform::MaterialDiffuse, kUnitDiffuse);
  shader.SetInt(uniform::MaterialNormal, kUnitNormal);
  shader.SetInt(uniform::MaterialSpecular, kUnitSpecular);
  shader.SetFloat(uniform::MaterialShininess, material.shininess);
}

void s_Graphics::DrawSubmesh(int program, const Submesh& submesh, uint32_t instances) {
  // With an element buffer bound, OpenGL takes this pointer as an offset in bytes: firstIndex 6
  // gives 24. The buffer is the one recorded in the model's vertex array, so callers bind that
  // first.
  const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(submesh.firstIndex) * sizeof(uint32_t));
  // OpenGL adds this to each index, so a submesh can count its vertices from zero: index 2 with a
  // base of 100 reads vertex 102.
  const GLint baseVertex = static_cast<GLint>(submesh.baseVertex);
  // Zero stands for a plain draw, not for an instanced draw of nothing; the recorded DrawCall
  // keeps the same meaning.
  if (instances == 0) {
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(submesh.indexCount), GL_UNSIGNED_INT, offset,
                             baseVertex);
  } else {
    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(submesh.indexCount), GL_UNSIGNED_INT,
                                      offset, static_cast<GLsizei>(instances), baseVertex);
  }
  ++lastFrame.drawCalls;
  if (recordDraws) lastFrame.draws.push_back(DrawCall{program, submesh.indexCount, instances});
}

void s_Graphics::DrawModel(int program, Model& model, const std::vector<Material>& materials,
                           const Matrix4x4& modelMatrix, c_Camera& camera) {
  DrawModel(program, model, materials, modelMatrix, ViewProjection(camera));
}

// A model without a vertex array is skipped. Bones, alpha and drawObject are not touched here, so
// the caller sets them in the same program beforehand.
void s_Graphics::DrawModel(int program, Model& model, const std::vector<Material>& materials,
                           const Matrix4x4& modelMatrix, const Matrix4x4& viewProjection) {
  Shader* shader = Program(program);
  if (!shader || model.vao == 0) return;
  glBindVertexArray(model.vao);
  shader->Use();
  shader->SetMat4(uniform::MVP, viewProjection * modelMatrix);
  shader->SetMat4(uniform::Model, modelMatrix);
  for (const Submesh& submesh : model.submeshes) {
    // An index past the list draws with the built-in material.
    const Material& material =
        submesh.materialIndex < materials.size() ? materials[submesh.materialIndex] : fallbackMaterial;
    BindMaterial(*shader, material);
    DrawSubmesh(program, submesh, 0);
    UnbindMaterialUnits();
  }
  glBindVertexArray(0);
}

void s_Graphics::DrawInstanced(int program, c_Camera& camera) { DrawInstanced(program, ViewProjection(camera)); }

// Works in two stages: shadow casters are gathered by model and drawn in batches, then the opaque
// static models without shadow are drawn singly. Setting noShadows leaves the batches empty and
// moves the casters to the second stage.
void s_Graphics::DrawInstanced(int program, const Matrix4x4& viewProjection) {
  Shader* shader = Program(program);
  if (!shader) return;
  shader->Use();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  shader->SetFloat(uniform::Alpha, 1.0f);
  shader->SetInt(uniform::DrawObject, 1);
  if (instanceModelBuffer == 0) CreateInstanceBuffers();

  for (auto& [name, group] : instanceGroups) {
    if (group.empty() || name.find("fbxanim") != std::string::npos) continue;
    // The group's own model; an animated one is drawn by the skinned draw.
    Model* model = FindModel(name);
    if (!model || model->isAnimated) continue;
    // Room is made for the whole group before its members are filtered, so count cannot run past
    // the arrays.
    if (group.size() > instanceModelMatrices.size()) GrowInstanceStorage(static_cast<uint32_t>(group.size()));
    uint32_t count = 0;
    if (!noShadows) {
      for (c_Graphics* member : group) {
        if (!member || !member->isActive || member->transparency != 1.0f || !member->haveShadow) continue;
        c_Transform* transform = TransformOf(*member);
        if (!transform) continue;
        const Matrix4x4& m = transform->mWorldMatrix;
        // DrawInstancedBatch passes each run of four floats as one matrix column, and vertex
        // attributes have no transpose flag, so the matrices are transposed while they are copied.
        // Skipped members leave no gaps: if two of five drop out, slots 0 to 2 are filled.
        instanceModelMatrices[count] = m.Transposed();
        instanceMvpMatrices[count] = (viewProjection * m).Transposed();
        ++count;
      }
    }
    // A batch has one set of materials, the model's own; ChooseMaterials can serve single objects
    // in the second stage.
    if (count > 0) DrawInstancedBatch(program, *model, model->materials, count);
  }

  // Opaque static models that cast no shadow (all of them while noShadows
  // is set), one by one; not into the shadow maps.
  Shader* noShadow = Program(kProgramNoShadow);
  if (!noShadow) return;
  noShadow->Use();
  SetOpaque(*noShadow);
  if (program == kProgramDepth || program == kProgramDepthInstanced) return;
  for (c_Graphics* graphics : graphicsManager.mDenseList) {
    if (!graphics->isActive || graphics->transparency != 1.0f) continue;
    if (graphics->haveShadow && !noShadows) continue;
    Model* model = FindModel(graphics->model.directory);
    if (!model || model->isAnimated) continue;
    c_Transform* transform = TransformOf(*graphics);
    if (!transform) continue;
    DrawModel(kProgramNoShadow, *model, ChooseMaterials(*graphics, *model), transform->mWorldMatrix, viewProjection);
  }
}

// Expects the first count entries of both matrix arrays to be filled and the buffers to be large
// enough for them, since glBufferSubData writes into existing storage and does not enlarge it.
void s_Graphics::DrawInstancedBatch(int program, Model& model, const std::vector<Material>& materials,
                                    uint32_t count) {
  Shader* shader = Program(program);
  if (!shader || model.vao == 0 || count == 0) return;
  shader->Use();
  glBindVertexArray(model.vao);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(sizeof(Matrix4x4));
  const struct {
    uint32_t buffer;
    int firstAttribute;
    const Matrix4x4* data;
  } streams[2] = {{instanceModelBuffer, kAttribInstanceModel, instanceModelMatrices.data()},
                  {instanceMvpBuffer, kAttribInstanceMvp, instanceMvpMatrices.data()}};
  for (const auto& stream : streams) {
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, stream.data);
    // A matrix attribute takes four locations, one for each column. Column 3 starts 48 bytes into
    // its matrix, and the stride leads to the same column of the next instance.
    for (int column = 0; column < 4; ++column) {
      const GLuint attribute = static_cast<GLuint>(stream.firstAttribute + column);
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(column) * 4 * sizeof(float)));
      // Moves to the next matrix once per instance; with the default of 0 it would move on with
      // each vertex.
      glVertexAttribDivisor(attribute, 1);
    }
  }
  for (const Submesh& submesh : model.submeshes) {
    const Material& material =
        submesh.materialIndex < materials.size() ? materials[submesh.materialIndex] : fallbackMaterial;
    BindMaterial(*shader, material);
    DrawSubmesh(program, submesh, count);
    UnbindMaterialUnits();
  }
  // One run covers both matrices, which relies on the second set of locations following directly
  // on the first. The enabled state belongs to the model's vertex array, so this must happen while
  // that is bound; otherwise later plain draws of the model would still fetch from the instance
  // buffers.
  for (int attribute = kAttribInstanceModel; attribute < kAttribInstanceMvp + 4; ++attribute) {
    glDisableVertexAttribArray(static_cast<GLuint>(attribute));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void s_Graphics::DrawSkinned(int program, c_Camera& camera) { DrawSkinned(program, ViewProjection(camera)); }

namespace {
// Identity bone matrices, for a component not posed yet: it is drawn as
// modelled, not in whatever pose the program last received.
const Matrix4x4* IdentityBones() {
  // Built once with kMaxBones entries. DrawSkinned caps its bone count at the same number, so it
  // does not read past them.
  static const std::vector<Matrix4x4> identities(kMaxBones);
  return identities.data();
}
}  // namespace

void s_Graphics::DrawSkinned(int program, const Matrix4x4& viewProjection) {
  // Shadow casters are drawn with the caller's program and the others with the no-shadow one.
  // Going program by program keeps the opaque settings valid for a whole pass.
  const struct {
    int program;
    bool shadowed;
  } passes[2] = {{program, true}, {kProgramNoShadowBones, false}};
  // Objects without haveShadow never reach the shadow maps.
  const int passCount = program == kProgramDepthBones ? 1 : 2;
  for (int p = 0; p < passCount; ++p) {
    const auto& pass = passes[p];
    Shader* shader = Program(pass.program);
    if (!shader) continue;
    shader->Use();
    SetOpaque(*shader);
    for (c_Graphics* graphics : graphicsManager.mDenseList) {
      // Transparency is not looked at: DrawTransparent leaves out animated models, so they are
      // drawn here, as opaque, whatever their value.
      if (!graphics->isActive || graphics->haveShadow != pass.shadowed) continue;
      Model* model = FindModel(graphics->model.directory);
      if (!model || !model->isAnimated) continue;
      c_Transform* transform = TransformOf(*graphics);
      if (!transform) continue;
      shader->Use();
      // All bones in one call, at the program's cached location.
      const size_t boneCount = std::min(static_cast<const AnimatedModel*>(model)->boneOffsets.size(),
                                        static_cast<size_t>(kMaxBones));
      // The identities must go in before the pose, which then overwrites the front of the array. A
      // model of 40 bones with a pose of 30 ends with 30 posed bones and 10 identities.
      if (graphics->bones.size() < boneCount) shader->SetMat4Array(uniform::Bones, IdentityBones(), boneCount);
      if (!graphics->bones.empty()) shader->SetMat4Array(uniform::Bones, graphics->bones.data(), graphics->bones.size());
      DrawModel(pass.program, *model, model->materials, transform->mWorldMatrix, viewProjection);
    }
  }
}

void s_Graphics::DrawTransparent(int program, c_Camera& camera) {
  DrawTransparent(program, ViewProjection(camera));
}

// Draws in the order of transparentList, which has to be sorted before the call. Blending is on
// for this loop and off again afterwards.
void s_Graphics::DrawTransparent(int program, const Matrix4x4& viewProjection) {
  const bool intoShadowMap = program == kProgramDepth;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (Shader* shader = Program(program)) shader->Use();
  for (c_Graphics* graphics : transparentList) {
    // Objects without haveShadow never reach the shadow maps.
    if (intoShadowMap && !graphics->haveShadow) continue;
    c_Transform* transform = TransformOf(*graphics);
    Model* model = FindModel(graphics->model.directory);
    if (!transform || !model || model->isAnimated) continue;
    // Objects without haveShadow take the program that reads no shadow maps, so one list may
    // switch programs from object to object.
    const int used = graphics->haveShadow ? program : kProgramNoShadow;
    Shader* shader = Program(used);
    if (!shader) continue;
    shader->Use();
    // Both values are set for each object, since the program still holds those of the object
    // before it.
    shader->SetInt(uniform::DrawObject, graphics->draw ? 1 : 0);
    shader->SetFloat(uniform::Alpha, graphics->transparency);
    DrawModel(used, *model, ChooseMaterials(*graphics, *model), transform->mWorldMatrix, viewProjection);
  }
  glDisable(GL_BLEND);
}

// Needs its program and view-projection matrix set by the caller, as ScenePass does.
void s_Graphics::DrawShadowQuads() {
  if (shadowQuadTriangles.empty() || shadowQuadVao == 0) return;
  glBindVertexArray(shadowQuadVao);
  glBindBuffer(GL_ARRAY_BUFFER, shadowQuadVbo);
  // The storage is specified anew on each call, so the number of triangles may change from frame
  // to frame.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(shadowQuadTriangles.size() * sizeof(shadowQuadTriangles[0])),
               shadowQuadTriangles.data(), GL_DYNAMIC_DRAW);
  // An element holds one triangle, so 4 elements give 12 vertices.
  const GLsizei vertices = static_cast<GLsizei>(shadowQuadTriangles.size() * 3);
  glDrawArrays(GL_TRIANGLES, 0, vertices);
  ++lastFrame.drawCalls;
  if (recordDraws) lastFrame.draws.push_back(DrawCall{kProgramLamp, static_cast<uint32_t>(vertices), 0});
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}
