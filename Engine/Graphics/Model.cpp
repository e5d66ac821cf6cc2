/*
 * Copies a model's CPU arrays into OpenGL buffers tied together by one vertex array, and deletes
 * those objects again. The animated upload runs the base upload first, then binds the same vertex
 * array once more to add the bone buffer. An upload overwrites the stored names, so
 * DeleteGpuObjects has to come before uploading the same model again.
 */
#include "Engine/Graphics/Model.h"

#include <cstddef>

#include <epoxy/gl.h>

namespace {
template <typename T>
void FillArrayBuffer(GLuint buffer, const std::vector<T>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.empty() ? nullptr : data.data(),
               GL_STATIC_DRAW);
}

// The attribute reads from the buffer bound to GL_ARRAY_BUFFER at this moment, so the matching
// FillArrayBuffer has to come directly before.
void FloatAttribute(GLuint location, GLint components) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, components * static_cast<GLint>(sizeof(float)),
                        nullptr);
}
}  // namespace

static_assert(sizeof(Vector3f) == 12 && sizeof(Vector2f) == 8, "vertex arrays are uploaded as tightly packed floats");
static_assert(sizeof(VertexBoneData) == 32, "bone data is uploaded as four ints then four floats");

void Model::Upload() {
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &positionBuffer);
  glGenBuffers(1, &normalBuffer);
  glGenBuffers(1, &uvBuffer);
  glGenBuffers(1, &tangentBuffer);
  glGenBuffers(1, &bitangentBuffer);
  glGenBuffers(1, &indexBuffer);

  FillArrayBuffer(positionBuffer, meshData.positions);
  FloatAttribute(0, 3);
  FillArrayBuffer(normalBuffer, meshData.normals);
  FloatAttribute(1, 3);
  FillArrayBuffer(tangentBuffer, meshData.tangents);
  FloatAttribute(3, 3);
  FillArrayBuffer(bitangentBuffer, meshData.bitangents);
  FloatAttribute(4, 3);
  FillArrayBuffer(uvBuffer, meshData.uvs);
  FloatAttribute(2, 2);

  // The element buffer binding belongs to the vertex array, so it is made while vao is bound and
  // left in place.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshData.indices.size() * sizeof(uint32_t)),
               meshData.indices.empty() ? nullptr : meshData.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void AnimatedModel::Upload() {
  Model::Upload();
  glBindVertexArray(vao);
  glGenBuffers(1, &boneBuffer);
  FillArrayBuffer(boneBuffer, meshData.boneData);
  glEnableVertexAttribArray(5);
  // The integer variant hands the ids to the shader as integers; glVertexAttribPointer would
  // convert them to floats.
  glVertexAttribIPointer(5, 4, GL_INT, sizeof(VertexBoneData), nullptr);
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(VertexBoneData),
                        reinterpret_cast<const void*>(offsetof(VertexBoneData, weights)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Model::DeleteGpuObjects() {
  GLuint buffers[7] = {indexBuffer, positionBuffer, normalBuffer, uvBuffer, tangentBuffer, bitangentBuffer, boneBuffer};
  // boneBuffer stands last in the array, so a count of 6 leaves it out for a static model.
  const GLsizei count = isAnimated ? 7 : 6;
  bool any = vao != 0;
  for (GLsizei i = 0; i < count; ++i) any = any || buffers[i] != 0;
  if (any) {
    glDeleteBuffers(count, buffers);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
  }
  vao = indexBuffer = positionBuffer = normalBuffer = uvBuffer = tangentBuffer = bitangentBuffer = boneBuffer = 0;
}
