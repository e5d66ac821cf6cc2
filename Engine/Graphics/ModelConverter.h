#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Graphics/Material.h"
#include "Engine/Graphics/Model.h"

struct aiScene;

// Turns a model file that Assimp reads (FBX, OBJ, glTF, Collada, ...) into
// the engine model file: a static model (fileName + "mvn") or a skinned,
// animated one (fileName + "anim"), or their text dumps (fileName + "2" and
// fileName + "2a"), written into folder. Runs on the editor's main thread,
// synchronously; needs no OpenGL.
//
// Use: set fileName (and folder), call an import, and when it succeeded the
// writer of the same kind. Every outcome comes back as a flag and a message
// for the editor to show; problems that do not stop the conversion (skipped
// faces, dropped weights, renamed or colliding names, more bones than the
// skinned shaders draw) go to the engine log.
//
// Names: node, bone, channel and animation names are written as tokens: every
// white-space character becomes '$' and an empty name becomes "NoName", the
// same way everywhere, so the animation's name lookups still match.
class ModelConverter {
 public:
  ModelConverter() = default;
  ModelConverter(const ModelConverter&) = delete;
  ModelConverter& operator=(const ModelConverter&) = delete;
  // Releases the imported scene.
  ~ModelConverter();

  // Imports folder + fileName into staticModel with the vertices transformed
  // into one space (scaled into -1..1 when oneone is set). message is
  // "Success!" or "Error::ASSIMP::" followed by the importer's description;
  // success tells which. The previous scene is released first; a failed
  // import leaves staticModel empty and WriteStatic refusing. An import
  // without a triangle (only points or lines, or nothing read) fails with a
  // message beginning "Error::MODEL::" (ending ": ", for the editor to add
  // the file name).
  void ImportStatic(std::string& message, bool& success);
  // Imports folder + fileName into animatedModel: node tree, bones, weights
  // and animations. Messages as for ImportStatic; an import in which no
  // vertex is weighted to a bone (a static model, or one animated by moving
  // nodes) fails too, its message naming "Load Static Model".
  void ImportAnimated(std::string& message, bool& success);

  // The steps after the import, on a scene the caller keeps: what
  // ImportStatic and ImportAnimated do with the scene Assimp returns. A scene
  // built in memory may be handed in directly.
  void ConvertStatic(const aiScene& scene);
  void ConvertAnimated(const aiScene& scene);

  // Writes the result of the last successful static import to
  // StaticOutputPath(binary): the engine model file when binary is set,
  // else its text dump (with line breaks when readable is set). The file is
  // replaced atomically; a failed write leaves any old file as it was.
  // Returns success; message is "Success! Wrote " + the path, or
  // "Error::WRITE::" + the path and the reason. Refuses (writing nothing)
  // when no static import has succeeded since the last failed one.
  bool WriteStatic(bool binary, bool readable, std::string& message);
  // Writes the result of the last successful animated import with the clip
  // list to AnimatedOutputPath(binary). Each clip's length is set to
  // end - start (stored back into clips); a clip whose end lies before its
  // start refuses the whole list, naming the clip, and nothing is written.
  // Otherwise as WriteStatic.
  bool WriteAnimated(bool binary, bool readable, std::vector<AnimationClip>& clips, std::string& message);

  // folder + fileName + "mvn" (binary) or "2".
  std::string StaticOutputPath(bool binary) const;
  // folder + fileName + "anim" (binary) or "2a".
  std::string AnimatedOutputPath(bool binary) const;

  // The scene of the last import, kept until the next import or the
  // converter's end; null when that import failed.
  const aiScene* Scene() const { return mScene; }

  // Source file name without folder, and the folder of the source and of the
  // output files.
  std::string fileName = "GoodLongHouse.fbx";
  std::string folder = "Assets/Models/";
  // The model panel's "oneone" option: the static import scales the model
  // uniformly into -1..1.
  bool oneone = false;

  // Texture names of every material of the latest import, three per material:
  // diffuse (kind 0), specular (kind 2), normal (kind 1); only kind and path
  // are filled. Bare names: everything up to the last backslash is dropped; a
  // diffuse texture without ".dds" in its name, or a slot without a texture,
  // takes the slot's default ("Default_diff.dds", "Default_spec.dds",
  // "Default_norm.dds"). The writers check them against the files in
  // "Assets/Textures" and write a name that is not there as its default.
  std::vector<Texture> textureNames;
  Model staticModel;
  AnimatedModel animatedModel;

 private:
  void ReleaseScene();
  void ResetStatic();
  void ResetAnimated();
  void Import(bool animated, std::string& message, bool& success);
  bool Write(const Model& model, const std::vector<Texture>& names, bool binary, bool readable,
             const std::string& path, std::string& message) const;

  const aiScene* mScene = nullptr;
  // Whether each model holds the result of a successful import, and that
  // import's texture names (textureNames follows the latest import of either
  // kind).
  bool mStaticReady = false;
  bool mAnimatedReady = false;
  std::vector<Texture> mStaticTextures;
  std::vector<Texture> mAnimatedTextures;
};
