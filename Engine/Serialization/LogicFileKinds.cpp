#include "Engine/Serialization/LogicFileKinds.h"

#include <vector>

#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Serialization/Serializer.h"

namespace {

using xcore::textfile::kCategoryFailure;
using xcore::textfile::kStateFailure;

// Writing a position the list does not hold (or an emptied entry).
const TextfileError kNoMeshThere{"No navigation mesh at that position of the list", "Serializer", 0, kCategoryFailure,
                                 kStateFailure};
const TextfileError kNoMachineThere{"No state machine at that position of the list", "Serializer", 0,
                                    kCategoryFailure, kStateFailure};

template <typename T>
T* EntryAt(const std::vector<T*>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)];
}

template <typename T>
void ApplyRows(T& object, const PropertyRowList& rows) {
  const property::table& table = T::StaticPropertyTable();
  for (const PropertyRow& row : rows) table.SetByQualifiedPath(&object, row.name, row.value);
}

TypedFileKind NavMeshKind() {
  TypedFileKind kind;
  kind.apply = [](const PropertyRowList& rows, const TextfileError* readError) {
    // A mesh read only in part is not made.
    if (readError || !g_s_Logic) return;
    g_s_Logic->CreateNavMesh();
    // The rows go to the mesh just made (its ID row may then name another
    // position: the file's own id is kept).
    ApplyRows(*g_s_Logic->mNavMeshes.back(), rows);
  };
  kind.collect = [](int index, const std::string&, PropertyRowList& rows) -> const TextfileError* {
    NavMesh* mesh = g_s_Logic ? EntryAt(g_s_Logic->mNavMeshes, index) : nullptr;
    if (!mesh) return &kNoMeshThere;
    Serializer::CollectRows(NavMesh::StaticPropertyTable(), mesh, rows);
    return nullptr;
  };
  return kind;
}

TypedFileKind StateMachineKind() {
  TypedFileKind kind;
  kind.apply = [](const PropertyRowList& rows, const TextfileError* readError) {
    if (!g_s_Logic) return;
    // The machine takes the next id whether or not its record reads.
    auto* machine = new StateMachine();
    if (readError) {
      // No half-read template serves as one.
      delete machine;
      return;
    }
    ApplyRows(*machine, rows);
    g_s_Logic->AppendStateMachine(machine);
  };
  kind.collect = [](int index, const std::string&, PropertyRowList& rows) -> const TextfileError* {
    StateMachine* machine = g_s_Logic ? EntryAt(g_s_Logic->mStateMachines, index) : nullptr;
    if (!machine) return &kNoMachineThere;
    Serializer::CollectRows(StateMachine::StaticPropertyTable(), machine, rows);
    return nullptr;
  };
  return kind;
}

}  // namespace

void RegisterLogicFileKinds() {
  Serializer::SetTypedFileKind(static_cast<int>(SerializeFileType::NavMesh), NavMeshKind());
  Serializer::SetTypedFileKind(static_cast<int>(SerializeFileType::StateMachine), StateMachineKind());
}
