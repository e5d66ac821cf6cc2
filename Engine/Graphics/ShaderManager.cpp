/*
 * Fills the caller's vector with heap-allocated Shaders, each at the index equal to its program
 * id, and deletes them again.
 */
#include "Engine/Graphics/ShaderManager.h"

#include "Engine/Graphics/ShaderPrograms.h"

void ShaderManager::CreateShaders(std::vector<Shader*>& shaders) {
  // Frees the old programs first, since assign would only drop their pointers.
  DeleteShaders(shaders);
  shaders.assign(kProgramListSize, nullptr);
  for (const ShaderProgramFiles& files : ListedShaderPrograms()) {
    shaders[static_cast<size_t>(files.id)] = new Shader(files.vertexPath, files.fragmentPath, files.id);
  }
}

void ShaderManager::DeleteShaders(std::vector<Shader*>& shaders) {
  for (Shader*& shader : shaders) {
    delete shader;
    shader = nullptr;
  }
  shaders.clear();
}
