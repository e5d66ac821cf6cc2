// Archetype files: an entity saved on its own with the entities hanging under
// its transform, read back either as detached records (for the editor to
// show and edit) or straight into the scene (to place a copy).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"

namespace err = xcore::textfile::err;
using xcore::textfile::stream;

namespace {

constexpr const char* kArchetypeFolder = "Assets/Serialization/Archetypes/";
constexpr const char* kExtension = ".arcmvn";

const char* MessageOf(const TextfileError* e) { return e && e->mMessage ? e->mMessage : "failed"; }

// "Entity 3 \"Door\"" for log lines.
std::string Describe(const Entity& entity) {
  return "entity " + std::to_string(entity.mID) + " \"" + entity.mName + "\"";
}

// Where the reader puts the entities of an archetype: the factory (through
// its own read target, which keeps the scene's position ids indexed) or new
// detached records. Remembers every entity made, in order, so the caller can
// link each one, also when a record makes more than one.
class ArchetypeReadTarget final : public EntityReadTarget {
 public:
  ArchetypeReadTarget(FactoryBase& factory, bool intoScene) : mFactory(factory) {
    if (intoScene) mScene.emplace(factory);
  }

  Entity* NewEntity() override {
    Entity* entity = mScene ? mScene->NewEntity() : new ArchetypeRecord();
    mMade.push_back(entity);
    return entity;
  }
  ComponentBase* NewComponent(const std::string& className) override {
    // Detached components enter no manager: the record owns them.
    return mFactory.CreateComponentByName(className, mScene.has_value());
  }
  bool PositionTaken(uint32_t position, const Entity* self) override {
    // Detached reads test against the scene's map all the same.
    return mScene ? mScene->PositionTaken(position, self) : EntityReadTarget::PositionTaken(position, self);
  }
  void PositionChanged(const Entity& entity, uint32_t before) override {
    if (mScene) mScene->PositionChanged(entity, before);
  }

  std::vector<Entity*> TakeMade() {
    std::vector<Entity*> made;
    made.swap(mMade);
    return made;
  }

 private:
  FactoryBase& mFactory;
  std::optional<FactoryReadTarget> mScene;
  std::vector<Entity*> mMade;
};

// Makes `child` a direct child of the root. An entity without a transform is
// kept (in the scene, or among the record's children) without the link.
void LinkChild(Entity& root, ArchetypeRecord* rootRecord, Entity& child, const std::string& path) {
  if (rootRecord) rootRecord->mChildEntities.push_back(static_cast<ArchetypeRecord*>(&child));
  c_Transform* childTransform = child.GetComponent<c_Transform>();
  c_Transform* rootTransform = root.GetComponent<c_Transform>();
  if (!childTransform) {
    LogToEngine("%s: child %s has no c_Transform; kept without a parent link\n", path.c_str(), Describe(child).c_str());
    return;
  }
  if (!rootTransform) {
    LogToEngine("%s: child %s kept without a parent link: the root has no c_Transform\n", path.c_str(),
        Describe(child).c_str());
    return;
  }
  childTransform->mParent = rootTransform;
  rootTransform->mChildren.push_back(childTransform);
}

const TextfileError* ReadArchetype(Entity*& slot, bool intoScene, const std::string& fileName) {
  if (!g_Engine) return &err::kOpenForReading;
  std::string path;
  if (!Serializer::MakeFilePath(kArchetypeFolder, fileName, path)) {
    LogToEngine("Refused the archetype name \"%s\": it is absolute or leads out of its folder\n", fileName.c_str());
    return &err::kOpenForReading;
  }
  stream file;
  if (const TextfileError* e = file.Open(true, path.c_str(), 0)) {
    LogToEngine("Could not open the archetype %s: %s\n", path.c_str(), MessageOf(e));
    return e;
  }

  ArchetypeReadTarget target(g_Engine->factory, intoScene);
  Entity* root = nullptr;
  ArchetypeRecord* rootRecord = nullptr;
  const TextfileError* error = nullptr;
  while (!file.IsEndOfFile()) {
    Entity* read = nullptr;
    error = Serializer::ReadEntity(file, read, target, path);
    // What the record made is kept, also when the record stopped half-way,
    // as a level keeps it.
    for (Entity* entity : target.TakeMade()) {
      if (!root) {
        root = entity;
        if (!intoScene) rootRecord = static_cast<ArchetypeRecord*>(entity);
        if (!root->GetComponent<c_Transform>()) {
          LogToEngine("%s: the root %s has no c_Transform\n", path.c_str(), Describe(*root).c_str());
        }
        continue;
      }
      LinkChild(*root, rootRecord, *entity, path);
    }
    if (error) {
      LogToEngine("Stopped reading %s: %s\n", path.c_str(), MessageOf(error));
      break;
    }
  }
  slot = root;
  return error;
}

// The scene entity that holds the transform, or null (no entity has the
// transform's owner id, or that entity does not hold this transform).
Entity* SceneEntityOf(FactoryBase& factory, const c_Transform& transform) {
  auto it = factory.mEntities.find(transform.entityID);
  if (it == factory.mEntities.end()) return nullptr;
  auto list = it->second.mComponents.find(component_type::Transform);
  if (list == it->second.mComponents.end()) return nullptr;
  for (const ComponentBase* component : list->second) {
    if (component == &transform) return &it->second;
  }
  return nullptr;
}

const TextfileError* WriteArchetype(Entity& root, bool intoScene) {
  if (!g_Engine) return &err::kOpenForWriting;
  ArchetypeRecord* record = intoScene ? nullptr : ArchetypeRecord::Find(&root);
  if (!intoScene && !record) {
    LogToEngine("Archetype of %s not saved: it is not an archetype record\n", Describe(root).c_str());
    return &err::kOpenForWriting;
  }
  const std::string fileName =
      intoScene || record->mArchetypeName == " " ? root.mName + kExtension : record->mArchetypeName;
  std::string path;
  if (!Serializer::MakeFilePath(kArchetypeFolder, fileName, path)) {
    LogToEngine("Refused the archetype name \"%s\": it is absolute or leads out of its folder\n", fileName.c_str());
    return &err::kOpenForWriting;
  }

  // The entities to write after the root, decided before the file opens.
  std::vector<Entity*> children;
  c_Transform* rootTransform = root.GetComponent<c_Transform>();
  if (rootTransform) {
    if (intoScene) {
      for (c_Transform* childTransform : rootTransform->mChildren) {
        if (!childTransform) continue;
        Entity* child = SceneEntityOf(g_Engine->factory, *childTransform);
        if (!child) {
          LogToEngine("%s: a child transform of %s names entity %u, which does not hold it; the child is not saved\n",
              path.c_str(), Describe(root).c_str(), childTransform->entityID);
          continue;
        }
        children.push_back(child);
      }
    } else {
      for (ArchetypeRecord* child : record->mChildEntities) {
        if (child) children.push_back(child);
      }
    }
  } else if (record && !record->mChildEntities.empty()) {
    LogToEngine("%s: the root %s has no c_Transform; it is saved without its %zu children\n", path.c_str(),
        Describe(root).c_str(), record->mChildEntities.size());
  }

  // The folder may not exist yet in a fresh asset tree.
  std::error_code ignored;
  std::filesystem::create_directories(kArchetypeFolder, ignored);
  stream file;
  const TextfileError* e = file.Open(false, path.c_str(), stream::kFloatsAsText);
  if (!e) e = Serializer::WriteEntity(file, root);
  for (Entity* child : children) {
    if (e) break;
    e = Serializer::WriteEntity(file, *child);
  }
  if (file.IsOpen()) {
    // Close commits the file; on any error the old file stays as it was.
    const TextfileError* closed = file.Close();
    if (!e) e = closed;
  }
  if (e) LogToEngine("Failed to save the archetype %s: %s\n", path.c_str(), MessageOf(e));
  return e;
}

}  // namespace

const TextfileError* Serializer::SerializeArchetype(Entity*& slot, bool intoScene, const std::string& fileName,
                                                    bool load) {
  if (load) return ReadArchetype(slot, intoScene, fileName);
  if (!slot) return &err::kOpenForWriting;
  return WriteArchetype(*slot, intoScene);
}

void Serializer::SaveArchetype(Entity* entity, bool intoScene) {
  if (!entity) return;
  (void)SerializeArchetype(entity, intoScene, "", false);
}
