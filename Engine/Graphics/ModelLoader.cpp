/*
 * Looks a model up by name in a map and, on a miss, makes it from its file: the name is checked,
 * the file read and parsed, textures attached, animation tables built and the buffers uploaded, in
 * that order. The map owns the models through raw pointers, so each removal goes with a delete.
 * Refused and damaged names stay as null entries, while a file that cannot be opened gets no entry
 * and is tried again. The OpenGL objects are deleted before the model that holds their ids.
 */
#include "Engine/Graphics/ModelLoader.h"

#include <new>

#include <SDL.h>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/AssetNames.h"
#include "Engine/Graphics/ModelFile.h"
#include "Engine/Graphics/TextureCache.h"
#include "Platform/FileSystem.h"

ModelLoader::~ModelLoader() {
  if (SDL_GL_GetCurrentContext()) {
    Release();
  } else {
    // The context and its objects are gone already; free the memory only.
    for (auto& [name, model] : models) {
      (void)name;
      delete model;
    }
    models.clear();
  }
}

Model* ModelLoader::Load(const std::string& name) {
  auto found = models.find(name);
  if (found != models.end()) return found->second;

  // A name that leads out of the model folder, or out of "Assets/", opens
  // nothing; the refusal is kept so that it is judged and logged once.
  std::string checked;
  if (!name.empty() && !AssetPathFor(AssetNameKind::Model, name, checked)) {
    lastError = "Cannot Load file\n";
    if (g_Engine) g_Engine->AddLog("Refused the model name \"%s\": it leads out of \"Assets/\"\n", name.c_str());
    models[name] = nullptr;
    return nullptr;
  }
  const std::string path = baseFolder + name;
  std::string file;
  bool readable = false;
  try {
    readable = !name.empty() && ReadWholeFile(path, file);
  } catch (const std::bad_alloc&) {
    // A file too large for the memory counts as one that cannot be opened.
    readable = false;
  }
  if (!readable) {
    lastError = "Cannot Load file\n";
    // The insertion reports true for a new path alone, so a missing file that is asked for each
    // frame is logged once.
    if (mLoggedUnopenable.insert(path).second && g_Engine) g_Engine->AddLog("Cannot Load file %s\n", path.c_str());
    return nullptr;
  }

  ParsedModelFile parsed;
  std::string error;
  if (!ParseModelFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), parsed, error)) {
    lastError = "Damaged model file " + path + ": " + error + "\n";
    if (g_Engine) g_Engine->AddLog("Damaged model file %s: %s\n", path.c_str(), error.c_str());
    models[name] = nullptr;
    return nullptr;
  }
  for (const std::string& note : parsed.notes) {
    if (g_Engine) g_Engine->AddLog("Model file %s: %s\n", path.c_str(), note.c_str());
  }

  Model* model = parsed.model.release();
  model->directory = name;
  for (const MaterialTextureNames& names : parsed.materials) {
    Material material;
    const std::string diffuse = "Assets/Textures/" + names.diffuse;
    const std::string specular = "Assets/Textures/" + names.specular;
    const std::string normal = "Assets/Textures/" + names.normal;
    if (textureCache) {
      textureCache->LoadMaterialTextures(material, diffuse, specular, normal);
    } else {
      // Without a cache the textures keep id 0 but still carry their paths.
      material.DiffuseTexture = {0, 0, diffuse};
      material.NormalTexture = {0, 1, normal};
      material.SpecularTexture = {0, 2, specular};
    }
    model->materials.push_back(material);
  }
  // The animation walk's per-node channel and bone tables, once per model.
  if (model->isAnimated) static_cast<AnimatedModel*>(model)->BuildAnimationTables();
  model->Upload();
  models[name] = model;
  return model;
}

void ModelLoader::Unload(const std::string& name) {
  auto it = models.find(name);
  if (it == models.end()) return;
  if (it->second) {
    it->second->DeleteGpuObjects();
    delete it->second;
  }
  models.erase(it);
}

void ModelLoader::Release() {
  for (auto& [name, model] : models) {
    (void)name;
    // A null entry owns nothing; clear() drops it with the rest.
    if (!model) continue;
    model->DeleteGpuObjects();
    delete model;
  }
  models.clear();
}
