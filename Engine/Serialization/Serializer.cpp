#include "Engine/Serialization/Serializer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <unordered_map>

#include <unistd.h>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Assert.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/AssetNames.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/UI/c_UI.h"
#include "Platform/FileSystem.h"

namespace err = xcore::textfile::err;
using xcore::textfile::stream;

namespace {

constexpr const char* kRecordName = "Properties";
constexpr const char* kNameField = "Name";
constexpr const char* kValueField = "Value:?";
constexpr const char* kSceneFolder = "Assets/Serialization/";
constexpr std::string_view kLuaPrefix = "c_Lua/";
constexpr std::string_view kComponentIdSuffix = "/ComponentID";
constexpr std::string_view kInstanceIdSuffix = "/ComponentBase/id/instance_id";
constexpr std::string_view kFlagSuffix = "/ComponentBase/id/type_id_is_set";

// The rows of a c_Lua component's own handle, after "c_Lua/": not script
// variables.
constexpr std::string_view kLuaHandleRows[] = {
    "ComponentBase/id/instance_id", "ComponentBase/id/type_id", "ComponentBase/id/type_id_is_set"};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The user-type name of a value's alternative, for log lines.
const char* KindName(const PropertyValue& value) {
  const uint8_t index = value.Index();
  if (index < Serializer::kUserTypes.size()) return Serializer::kUserTypes[index].mName;
  if (index == 11) return "MATERIAL";
  return "nothing";
}

// Grows a row list in place: by half its capacity, at least 128 rows.
PropertyRow& AppendRow(PropertyRowList& rows) {
  if (rows.size() == rows.capacity()) {
    const size_t capacity = rows.capacity();
    rows.reserve(capacity + std::max<size_t>((capacity + 1) / 2, 128));
  }
  return rows.emplace_back();
}

template <typename T>
void AppendRow(PropertyRowList& rows, std::string name, T value) {
  PropertyRow& row = AppendRow(rows);
  row.name = std::move(name);
  row.value = std::move(value);
}

// Whether a row's value is written in a "Value:?" cell: a Model (whose
// MODEL type carries nothing) and a Material have none.
bool HasCell(const PropertyRow& row) { return row.value.Index() < 10; }

bool HoldsControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool HoldsQuote(const PropertyRow& row) {
  if (row.name.find('"') != std::string::npos) return true;
  const std::string* text = std::get_if<std::string>(&row.value);
  return text && text->find('"') != std::string::npos;
}

// Takes out the rows a record file cannot carry (a text holding a double
// quote), reporting each; the rest keep their order.
template <typename Report>
void DropRowsWithQuotes(PropertyRowList& rows, Report&& report) {
  auto out = rows.begin();
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (HoldsQuote(*it)) {
      report(*it);
      continue;
    }
    if (out != it) *out = std::move(*it);
    ++out;
  }
  rows.erase(out, rows.end());
}

// Reads the current row's "Value:?" cell and drops its content, whatever
// letters its type has, so the row's field requests stay in step.
const TextfileError* SkipCell(stream& file, uint32_t userTypeId) {
  const TextfileUserType* type = file.FindUserType(userTypeId);
  const int count = type ? std::min(type->mLetterCount, static_cast<int32_t>(stream::kMaxLetters)) : 0;
  uint64_t numbers[stream::kMaxLetters] = {};
  std::string texts[stream::kMaxLetters];
  xcore::textfile::ValueRef refs[stream::kMaxLetters];
  using xcore::textfile::value_kind;
  for (int i = 0; i < count; ++i) {
    value_kind kind = value_kind::S32;
    switch (type->mLetters[i]) {
      case 'c': kind = value_kind::S8; break;
      case 'C': kind = value_kind::S16; break;
      case 'd': kind = value_kind::S32; break;
      case 'D': kind = value_kind::S64; break;
      case 'h': kind = value_kind::U8; break;
      case 'H': kind = value_kind::U16; break;
      case 'g': kind = value_kind::U32; break;
      case 'G': kind = value_kind::U64; break;
      case 'f': kind = value_kind::Float; break;
      case 'F': kind = value_kind::Double; break;
      case 's': kind = value_kind::String; break;
      default: break;
    }
    refs[i] = kind == value_kind::String ? xcore::textfile::ValueRef{kind, &texts[i], 0}
                                         : xcore::textfile::ValueRef{kind, &numbers[i], 0};
  }
  return file.ReadFieldValues(userTypeId, kValueField, refs, count);
}

bool IsReservedLuaRow(std::string_view name) {
  if (!StartsWith(name, kLuaPrefix)) return false;
  const std::string_view rest = name.substr(kLuaPrefix.size());
  if (rest == "ComponentID" || rest == "mLuaFilePath") return true;
  for (std::string_view handleRow : kLuaHandleRows) {
    if (rest == handleRow) return true;
  }
  return false;
}

// "<class>/ComponentID" with a class text holding no "/".
bool IsComponentRow(std::string_view name, std::string_view& className) {
  if (name.size() <= kComponentIdSuffix.size() || !EndsWith(name, kComponentIdSuffix)) return false;
  const size_t classLength = name.size() - kComponentIdSuffix.size();
  if (name.find('/') != classLength) return false;
  className = name.substr(0, classLength);
  return true;
}

// A row of the component whose table is named `className` ending in one
// field of the handle, `suffix` (sky boxes and colliders reach it through
// one more scope).
bool IsHandleRow(std::string_view name, const char* className, std::string_view suffix) {
  if (!className || !StartsWith(name, className)) return false;
  const std::string_view rest = name.substr(std::strlen(className));
  return !rest.empty() && rest.front() == '/' && EndsWith(rest, suffix);
}

// Rows whose text names a file the renderer opens: model names, material
// texture paths and sprite-sheet texture names.
bool IsAssetNameRow(std::string_view name, AssetNameKind& kind) {
  if (EndsWith(name, "/model.directory")) {
    kind = AssetNameKind::Model;
  } else if (EndsWith(name, "/DiffuseTexture/path") || EndsWith(name, "/NormalTexture/path") ||
             EndsWith(name, "/SpecularTexture/path")) {
    kind = AssetNameKind::MaterialTexture;
  } else if (EndsWith(name, "/spriteSheetTextureName")) {
    kind = AssetNameKind::SheetTexture;
  } else {
    return false;
  }
  return true;
}

// While the entities of one file are read, the verdicts already reached on
// the names its rows give, by kind: the rows of a level name the same few
// files again and again, and each verdict follows links on the disk.
class AssetNameVerdicts {
 public:
  AssetNameVerdicts() : mOuter(sCurrent) { sCurrent = this; }
  ~AssetNameVerdicts() { sCurrent = mOuter; }
  AssetNameVerdicts(const AssetNameVerdicts&) = delete;
  AssetNameVerdicts& operator=(const AssetNameVerdicts&) = delete;

  // AssetPathFor's answer, reached once per kind and name while a set of
  // verdicts is being kept.
  static bool Allowed(AssetNameKind kind, const std::string& name) {
    std::string path;
    if (!sCurrent) return AssetPathFor(kind, name, path);
    std::unordered_map<std::string, bool>& known = sCurrent->mByKind[static_cast<size_t>(kind)];
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, AssetPathFor(kind, name, path)).first;
    return it->second;
  }

 private:
  static inline AssetNameVerdicts* sCurrent = nullptr;
  AssetNameVerdicts* mOuter;
  std::array<std::unordered_map<std::string, bool>, 3> mByKind;
};

// False, with one engine-log line naming the file, the row and the name,
// for a row naming a file outside "Assets/" (an empty name opens nothing
// and passes).
bool AssetNameRowAllowed(const PropertyRow& row, const std::string& fileName) {
  AssetNameKind kind;
  if (!IsAssetNameRow(row.name, kind)) return true;
  const std::string* text = std::get_if<std::string>(&row.value);
  if (!text || text->empty()) return true;
  if (AssetNameVerdicts::Allowed(kind, *text)) return true;
  LogToEngine("%s: row \"%s\" refused: the %s \"%s\" is absolute or leads out of \"Assets/\"\n",
      fileName.c_str(), row.name.c_str(), AssetNameWhat(kind), text->c_str());
  return false;
}

void FlushAllPending(FactoryBase& factory) {
  for (auto& [type, manager] : factory.mManagers) {
    (void)type;
    if (manager) manager->FlushPending();
  }
}

long long SteadyNow() {
  Serializer::SceneLoadHooks& hooks = Serializer::Hooks();
  if (hooks.steadyNanoseconds) return hooks.steadyNanoseconds();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void LogRefusedName(const std::string& name) {
  LogToEngine("Refused the file name \"%s\": it is absolute or leads out of its folder\n", name.c_str());
}

void LogFileError(const char* what, const std::string& path, const TextfileError* e) {
  LogToEngine("%s %s: %s\n", what, path.c_str(), e && e->mMessage ? e->mMessage : "failed");
}

// Reads every entity of an open level stream into the factory until the end
// of the file or the first error (logged). Calls `afterEntity` after each
// entity read.
template <typename AfterEntity>
const TextfileError* ReadEntities(stream& file, const std::string& path, AfterEntity&& afterEntity) {
  FactoryReadTarget target(g_Engine->factory);
  AssetNameVerdicts verdicts;
  while (!file.IsEndOfFile()) {
    Entity* entity = nullptr;
    if (const TextfileError* e = Serializer::ReadEntity(file, entity, target, path)) {
      LogFileError("Stopped reading", path, e);
      return e;
    }
    afterEntity();
  }
  return nullptr;
}

// AppendScene, telling whether the file was opened at all.
const TextfileError* AppendSceneFile(const std::string& name, bool& opened) {
  opened = false;
  if (!g_Engine) return &err::kOpenForReading;
  std::string path;
  if (!Serializer::MakeFilePath(kSceneFolder, name, path)) {
    LogRefusedName(name);
    return &err::kOpenForReading;
  }
  stream file;
  if (const TextfileError* e = file.Open(true, path.c_str(), 0)) {
    LogFileError("Could not open the level", path, e);
    return e;
  }
  opened = true;
  const TextfileError* e = ReadEntities(file, path, [] {});
  FlushAllPending(g_Engine->factory);
  return e;
}

// ---- Built-in typed-file kinds ---------------------------------------------

TypedFileKind EngineKind() {
  TypedFileKind kind;
  kind.apply = [](const PropertyRowList& rows, const TextfileError*) {
    if (!g_Engine) return;
    const property::table& table = Engine::StaticPropertyTable();
    for (const PropertyRow& row : rows) table.SetByQualifiedPath(g_Engine, row.name, row.value);
  };
  kind.collect = [](int, const std::string&, PropertyRowList& rows) -> const TextfileError* {
    if (!g_Engine) return &err::kOpenForWriting;
    Serializer::CollectRows(Engine::StaticPropertyTable(), g_Engine, rows);
    return nullptr;
  };
  return kind;
}

TypedFileKind SpriteSheetKind() {
  TypedFileKind kind;
  kind.apply = [](const PropertyRowList& rows, const TextfileError* readError) {
    // A sheet read only in part is not filed.
    if (readError) return;
    SpriteSheet sheet;
    const property::table& table = SpriteSheet::StaticPropertyTable();
    for (const PropertyRow& row : rows) table.SetByQualifiedPath(&sheet, row.name, row.value);
    StoreSpriteSheet(sheet);
  };
  kind.collect = [](int, const std::string& key, PropertyRowList& rows) -> const TextfileError* {
    // An unknown key first gets a default sheet.
    const SpriteSheet sheet = g_s_Graphics ? g_s_Graphics->spriteSheets[key] : SpriteSheet{};
    Serializer::CollectRows(SpriteSheet::StaticPropertyTable(), &sheet, rows);
    return nullptr;
  };
  return kind;
}

std::map<int, TypedFileKind>& TypedFileKinds() {
  static std::map<int, TypedFileKind> kinds = {
      {static_cast<int>(SerializeFileType::Engine), EngineKind()},
      {static_cast<int>(SerializeFileType::SpriteSheet), SpriteSheetKind()},
  };
  return kinds;
}

}  // namespace

// ---- Read targets --------------------------------------------------------------

bool EntityReadTarget::PositionTaken(uint32_t position, const Entity* self) {
  if (!g_Engine) return false;
  for (const auto& [id, other] : g_Engine->factory.mEntities) {
    (void)id;
    if (&other != self && other.mPosID == position) return true;
  }
  return false;
}

FactoryReadTarget::FactoryReadTarget(FactoryBase& factory) : mFactory(factory) {
  for (const auto& [id, entity] : factory.mEntities) {
    (void)id;
    ++mPositions[entity.mPosID];
  }
}

Entity* FactoryReadTarget::NewEntity() {
  Entity* entity = mFactory.CreateEntity();
  ++mPositions[entity->mPosID];
  return entity;
}

bool FactoryReadTarget::PositionTaken(uint32_t position, const Entity* self) {
  auto it = mPositions.find(position);
  const uint32_t holders = it == mPositions.end() ? 0 : it->second;
  const bool selfHolds = self && self->mPosID == position && mFactory.mEntities.count(self->mID) &&
                         &mFactory.mEntities.at(self->mID) == self;
  return holders > (selfHolds ? 1u : 0u);
}

void FactoryReadTarget::PositionChanged(const Entity& entity, uint32_t before) {
  auto it = mPositions.find(before);
  if (it != mPositions.end() && --it->second == 0) mPositions.erase(it);
  ++mPositions[entity.mPosID];
}

ComponentBase* FactoryReadTarget::NewComponent(const std::string& className) {
  return mFactory.CreateComponentByName(className, true);
}

// ---- Property records ------------------------------------------------------------

void Serializer::DeclareUserTypes(stream& file) { file.DeclareUserTypes(kUserTypes); }

uint32_t Serializer::UserTypeOf(const PropertyValue& value) {
  const uint8_t index = value.Index();
  return index < kUserTypes.size() ? kUserTypes[index].mId : 0;
}

void Serializer::MakeValueOfUserType(uint32_t userTypeId, PropertyValue& value) {
  for (size_t i = 0; i < kUserTypes.size(); ++i) {
    if (kUserTypes[i].mId == userTypeId && userTypeId != 0) {
      value = PropertyValue::MakeDefault(static_cast<uint8_t>(i));
      return;
    }
  }
  value = PropertyValue::MakeDefault(0);
}

namespace {

const TextfileError* ReadCell(stream& file, uint32_t userTypeId, PropertyValue& value) {
  switch (value.Index()) {
    case 0: return file.ReadField(userTypeId, kValueField, std::get<int32_t>(value));
    case 1: return file.ReadField(userTypeId, kValueField, std::get<bool>(value));
    case 2: return file.ReadField(userTypeId, kValueField, std::get<float>(value));
    case 3: return file.ReadField(userTypeId, kValueField, std::get<uint32_t>(value));
    case 4: return file.ReadField(userTypeId, kValueField, std::get<double>(value));
    case 5: return file.ReadField(userTypeId, kValueField, std::get<signed char>(value));
    case 6: return file.ReadField(userTypeId, kValueField, std::get<std::string>(value));
    case 7: {
      property::oobb& box = std::get<property::oobb>(value);
      return file.ReadField(userTypeId, kValueField, box.a, box.b);
    }
    case 8: {
      Vector2<float>& v = std::get<Vector2<float>>(value);
      return file.ReadField(userTypeId, kValueField, v.x, v.y);
    }
    case 9: {
      Vector3<float>& v = std::get<Vector3<float>>(value);
      return file.ReadField(userTypeId, kValueField, v.x, v.y, v.z);
    }
    default:
      // A MODEL cell carries nothing a Model can take.
      return SkipCell(file, userTypeId);
  }
}

// Writes nothing for a Model or Material (which have no cell).
const TextfileError* WriteCell(stream& file, uint32_t userTypeId, const PropertyValue& value) {
  switch (value.Index()) {
    case 0: return file.WriteField(userTypeId, kValueField, std::get<int32_t>(value));
    case 1: return file.WriteField(userTypeId, kValueField, std::get<bool>(value));
    case 2: return file.WriteField(userTypeId, kValueField, std::get<float>(value));
    case 3: return file.WriteField(userTypeId, kValueField, std::get<uint32_t>(value));
    case 4: return file.WriteField(userTypeId, kValueField, std::get<double>(value));
    case 5: return file.WriteField(userTypeId, kValueField, std::get<signed char>(value));
    case 6: return file.WriteField(userTypeId, kValueField, std::get<std::string>(value));
    case 7: {
      const property::oobb& box = std::get<property::oobb>(value);
      return file.WriteField(userTypeId, kValueField, box.a, box.b);
    }
    case 8: {
      const Vector2<float>& v = std::get<Vector2<float>>(value);
      return file.WriteField(userTypeId, kValueField, v.x, v.y);
    }
    case 9: {
      const Vector3<float>& v = std::get<Vector3<float>>(value);
      return file.WriteField(userTypeId, kValueField, v.x, v.y, v.z);
    }
    default:
      return nullptr;
  }
}

}  // namespace

const TextfileError* Serializer::SerializeValueField(stream& file, uint32_t userTypeId, PropertyValue& value) {
  return file.IsReading() ? ReadCell(file, userTypeId, value) : WriteCell(file, userTypeId, value);
}

const TextfileError* Serializer::WritePropertyRow(stream& file, const PropertyRow& row) {
  if (const TextfileError* e = file.WriteField(0, kNameField, row.name)) return e;
  return WriteCell(file, UserTypeOf(row.value), row.value);
}

const TextfileError* Serializer::ReadPropertyRow(stream& file, PropertyRow& row) {
  if (const TextfileError* e = file.ReadField(0, kNameField, row.name)) return e;
  uint32_t userTypeId = 0;
  if (const TextfileError* e = file.ReadFieldUserType(kValueField, userTypeId)) return e;
  MakeValueOfUserType(userTypeId, row.value);
  return SerializeValueField(file, userTypeId, row.value);
}

const TextfileError* Serializer::WritePropertiesRecord(stream& file, const PropertyRowList& rows) {
  const int count = static_cast<int>(std::count_if(rows.begin(), rows.end(), HasCell));
  size_t next = 0;
  return file.Record(kRecordName, count, [&](int) -> const TextfileError* {
    while (!HasCell(rows[next])) ++next;
    return WritePropertyRow(file, rows[next++]);
  });
}

const TextfileError* Serializer::ReadPropertiesRecord(stream& file, PropertyRowList& rows) {
  if (std::strcmp(file.GetRecordName(), kRecordName) != 0) return &err::kUnexpectedRecord;
  rows.clear();
  // The header's count is only an upper bound for the loop: the list grows
  // with the rows actually read.
  return file.Record(kRecordName, file.GetRecordCount(), [&](int) -> const TextfileError* {
    PropertyRow& row = AppendRow(rows);
    if (const TextfileError* e = ReadPropertyRow(file, row)) {
      rows.pop_back();
      return e;
    }
    return nullptr;
  });
}

namespace {

// As ReadPropertiesRecord, into the first `used` rows of the list; the rows
// after them are left as they are (their storage is used again).
const TextfileError* ReadRowsInto(stream& file, PropertyRowList& rows, size_t& used) {
  used = 0;
  if (std::strcmp(file.GetRecordName(), kRecordName) != 0) return &err::kUnexpectedRecord;
  return file.Record(kRecordName, file.GetRecordCount(), [&](int) -> const TextfileError* {
    if (used == rows.size()) AppendRow(rows);
    if (const TextfileError* e = Serializer::ReadPropertyRow(file, rows[used])) return e;
    ++used;
    return nullptr;
  });
}

}  // namespace

void Serializer::RowCollector::operator()(std::string_view path, PropertyValue&& value, const property::table&,
                                          uint64_t, property::flags::type flags) const {
  if (flags.Has(property::flags::m_isScope) && (path.empty() || path.back() != ']')) {
    ReportAssertionFailure("Flags.m_isScope == false || PropertyName.back() == ']'", "Serializer", __LINE__);
  }
  PropertyRow& row = AppendRow(*mRows);
  row.name.assign(path);
  row.value = std::move(value);
}

void Serializer::CollectRows(const property::table& table, const void* object, PropertyRowList& rows) {
  if (!object) return;
  PropertyPathBuffer buffer;
  buffer[0] = '\0';
  int prefix = 0;
  if (const char* className = table.ClassName()) {
    prefix = std::snprintf(buffer, sizeof buffer, "%s/", className);
    // A class name that fills the buffer leaves no room for any row.
    if (prefix < 0 || prefix >= static_cast<int>(sizeof buffer)) return;
  }
  table.Visit(object, buffer, prefix, RowCollector(rows));
}

void Serializer::CollectComponentRows(ComponentBase& component, PropertyRowList& rows) {
  const property::table& table = component.GetPropertyTable();
  CollectRows(table, table.ObjectFromBase(&component), rows);
}

// ---- Script variables --------------------------------------------------------------

void Serializer::WriteLuaVariables(PropertyRowList& rows, const ScriptVariables& variables, const std::string& prefix,
                                   const std::string& owner) {
  for (const auto& [name, value] : variables) {
    if (name.empty() || name.find('/') != std::string::npos) {
      LogToEngine("%s: script variable \"%s%s\" left out of the save: its name is empty or holds \"/\"\n", owner.c_str(),
          prefix.c_str(), name.c_str());
      continue;
    }
    // A control character (a line end, a zero byte) would not read back as
    // the same name.
    if (HoldsControlCharacter(name)) {
      LogToEngine("%s: script variable under \"%s\" left out of the save: its name holds a control character\n",
          owner.c_str(), prefix.c_str());
      continue;
    }
    std::string rowName = prefix + name;
    if (const auto* table = std::get_if<ScriptVariables>(&value)) {
      WriteLuaVariables(rows, *table, rowName + "/", owner);
      continue;
    }
    const bool saved = std::holds_alternative<bool>(value) || std::holds_alternative<double>(value) ||
                       std::holds_alternative<std::string>(value);
    if (!saved) continue;  // script numbers arrive as double; vectors are not saved
    if (IsReservedLuaRow(rowName)) {
      LogToEngine("%s: script variable \"%s\" left out of the save: the row name is reserved\n", owner.c_str(),
          rowName.c_str());
      continue;
    }
    if (const bool* b = std::get_if<bool>(&value)) {
      AppendRow(rows, std::move(rowName), *b);
    } else if (const double* d = std::get_if<double>(&value)) {
      AppendRow(rows, std::move(rowName), *d);
    } else {
      // A zero byte would end the text early and a "\r\n" would read back
      // as "\n": left out rather than brought back changed.
      const std::string& text = std::get<std::string>(value);
      if (text.find('\0') != std::string::npos || text.find("\r\n") != std::string::npos) {
        LogToEngine("%s: script variable \"%s\" left out of the save: its text holds a zero byte or \"\\r\\n\"\n",
            owner.c_str(), rowName.c_str());
        continue;
      }
      AppendRow(rows, std::move(rowName), text);
    }
  }
}

bool Serializer::ReadLuaVariable(ScriptVariables& variables, std::string_view path, const PropertyValue& value) {
  const size_t slash = path.find('/');
  auto it = variables.find(std::string(path.substr(0, slash)));
  if (it == variables.end()) return false;
  ScriptValue& target = it->second;
  if (slash != std::string_view::npos) {
    auto* table = std::get_if<ScriptVariables>(&target);
    return table && ReadLuaVariable(*table, path.substr(slash + 1), value);
  }
  // The first seven alternatives of both variants are the same types.
  if (value.Index() >= 7 || target.index() != value.Index()) return false;
  switch (value.Index()) {
    case 0: target = std::get<int32_t>(value); break;
    case 1: target = std::get<bool>(value); break;
    case 2: target = std::get<float>(value); break;
    case 3: target = std::get<uint32_t>(value); break;
    case 4: target = std::get<double>(value); break;
    case 5: target = std::get<signed char>(value); break;
    case 6: target = std::get<std::string>(value); break;
  }
  return true;
}

// ---- Entities ------------------------------------------------------------------------

bool Serializer::IsSkippedName(const std::string& name) {
  return name == "center" || name == "updown" || name == "leftright" || name == "frontback" ||
         name == "ActualShadow" || StartsWith(name, "UI");
}

c_UI* Serializer::GetUIComponent(Entity* entity) { return entity ? entity->GetUIComponent() : nullptr; }

const TextfileError* Serializer::WriteEntity(stream& file, Entity& entity) {
  return WriteEntity(file, entity, entity.mID);
}

const TextfileError* Serializer::WriteEntity(stream& file, Entity& entity, uint32_t savedId) {
  PropertyRowList rows;
  rows.reserve(128);
  AppendRow(rows, "EntityID", savedId);
  AppendRow(rows, "EntityName", entity.mName);
  AppendRow(rows, "EntityTag", entity.mTag);
  AppendRow(rows, "PosID", entity.mPosID);
  AppendRow(rows, "ArchetypeParent", entity.mArchetypeParent);
  AppendRow(rows, "ChangeArcPar", entity.mChangeArcPar);

  char owner[64];
  std::snprintf(owner, sizeof owner, "Entity %u", entity.mID);
  const std::string ownerText = std::string(owner) + " \"" + entity.mName + "\"";

  // Types in ascending id order; within a type, in the order the entity
  // holds them.
  for (const auto& [type, list] : entity.mComponents) {
    const ComponentBase* first = nullptr;
    for (const ComponentBase* c : list) {
      if (c) {
        first = c;
        break;
      }
    }
    if (!first) continue;
    const std::string componentRow = first->fGetName() + "/ComponentID";
    for (ComponentBase* component : list) {
      if (!component) continue;
      AppendRow(rows, componentRow, static_cast<uint32_t>(type));
      CollectComponentRows(*component, rows);
      // Each script's variables follow its own component, where the reader
      // applies them.
      if (auto* lua = dynamic_cast<c_Lua*>(component)) {
        WriteLuaVariables(rows, GetScriptVariableBridge().GetScriptVariables(*lua), std::string(kLuaPrefix),
                          ownerText);
      }
    }
  }

  DropRowsWithQuotes(rows, [&](const PropertyRow& row) {
    LogToEngine("%s: row \"%s\" left out of the save: its text holds a double quote\n", ownerText.c_str(),
        row.name.c_str());
  });
  DeclareUserTypes(file);
  return WritePropertiesRecord(file, rows);
}

const TextfileError* Serializer::ReadEntity(stream& file, Entity*& entity, EntityReadTarget& target,
                                            const std::string& fileName) {
  entity = nullptr;
  // The rows are read into a list kept from one entity to the next, so that
  // their names keep their storage; a nested read gets a list of its own.
  static PropertyRowList kept;
  static bool keptInUse = false;
  PropertyRowList own;
  const bool useKept = !keptInUse;
  PropertyRowList& list = useKept ? kept : own;
  struct Release {
    bool on;
    ~Release() {
      if (on) keptInUse = false;
    }
  } release{useKept};
  keptInUse = true;
  size_t used = 0;
  const TextfileError* readError = ReadRowsInto(file, list, used);
  if (readError == &err::kUnexpectedRecord) used = 0;
  const std::span<const PropertyRow> rows(list.data(), used);

  ComponentBase* component = nullptr;
  const property::table* table = nullptr;
  void* object = nullptr;
  c_Lua* lua = nullptr;
  int rowsBeforeEntity = 0;
  int scriptRowsWithoutScript = 0;

  auto wrongKind = [&](const PropertyRow& row, const char* expected) {
    LogToEngine("%s: row \"%s\" holds %s where %s belongs; skipped\n", fileName.c_str(), row.name.c_str(),
        KindName(row.value), expected);
  };

  for (const PropertyRow& row : rows) {
    const std::string& name = row.name;
    if (name == "EntityID") {
      entity = target.NewEntity();
      component = nullptr;
      lua = nullptr;
      continue;
    }
    if (!entity) {
      ++rowsBeforeEntity;
      continue;
    }

    // The entity's own rows, matched by their whole names.
    if (name == "EntityName" || name == "EntityTag" || name == "ArchetypeParent") {
      const std::string* text = std::get_if<std::string>(&row.value);
      if (!text) {
        wrongKind(row, "STRING");
      } else if (name == "EntityName") {
        entity->mName = *text;
      } else if (name == "EntityTag") {
        entity->mTag = *text;
      } else {
        entity->mArchetypeParent = *text;
      }
      continue;
    }
    if (name == "ChangeArcPar") {
      if (const bool* flag = std::get_if<bool>(&row.value)) {
        entity->mChangeArcPar = *flag;
      } else {
        wrongKind(row, "BOOL");
      }
      continue;
    }
    if (name == "PosID") {
      const uint32_t* position = std::get_if<uint32_t>(&row.value);
      if (!position) {
        wrongKind(row, "UNSIGNED");
        continue;
      }
      // A position another entity of the scene holds is replaced by the
      // position after that of the most recently created entity.
      const uint32_t before = entity->mPosID;
      if (!g_Engine || !target.PositionTaken(*position, entity)) {
        entity->mPosID = *position;
      } else {
        const std::map<uint32_t, Entity>& entities = g_Engine->factory.mEntities;
        auto last = entities.find(static_cast<uint32_t>(entities.size() - 1));
        if (last != entities.end()) {
          entity->mPosID = last->second.mPosID + 1;
        } else {
          uint32_t highest = 0;
          for (const auto& [id, other] : entities) {
            (void)id;
            if (&other != entity) highest = std::max(highest, other.mPosID);
          }
          entity->mPosID = highest + 1;
        }
      }
      if (entity->mPosID != before) target.PositionChanged(*entity, before);
      continue;
    }

    // A component opens at "<class>/ComponentID".
    std::string_view className;
    if (IsComponentRow(name, className)) {
      component = nullptr;
      table = nullptr;
      object = nullptr;
      lua = nullptr;
      const uint32_t* type = std::get_if<uint32_t>(&row.value);
      if (!type) {
        wrongKind(row, "UNSIGNED");
        continue;
      }
      ComponentBase* made = target.NewComponent(std::string(className));
      if (!made) {
        LogToEngine("%s: no component class matches \"%.*s\"; its rows are skipped\n", fileName.c_str(),
            static_cast<int>(className.size()), className.data());
        continue;
      }
      made->entityID = entity->mID;
      entity->AttachComponent(made);
      made->id.type_id = *type;
      component = made;
      table = &made->GetPropertyTable();
      object = table->ObjectFromBase(made);
      lua = dynamic_cast<c_Lua*>(made);
      continue;
    }

    // "c_Lua/" rows other than the component's own are its script's.
    if (StartsWith(name, kLuaPrefix)) {
      const std::string_view rest = std::string_view(name).substr(kLuaPrefix.size());
      const bool handleRow = std::find(std::begin(kLuaHandleRows), std::end(kLuaHandleRows), rest) !=
                             std::end(kLuaHandleRows);
      if (rest == "mLuaFilePath") {
        const std::string* path = std::get_if<std::string>(&row.value);
        if (!lua) {
          ++scriptRowsWithoutScript;
        } else if (!path) {
          wrongKind(row, "STRING");
        } else {
          lua->mLuaFilePath = *path;
          GetScriptVariableBridge().LoadScript(*lua, *path);
        }
        continue;
      }
      if (!handleRow) {
        if (!lua) {
          ++scriptRowsWithoutScript;
          continue;
        }
        ScriptVariableBridge& bridge = GetScriptVariableBridge();
        ScriptValue environment = bridge.LuaTableToScriptVariables(*lua);
        if (auto* variables = std::get_if<ScriptVariables>(&environment)) {
          if (ReadLuaVariable(*variables, rest, row.value)) bridge.ApplyScriptVariablesToLuaTable(*variables, *lua);
        }
        continue;
      }
    }

    if (!component) continue;
    if (IsHandleRow(name, table->ClassName(), kInstanceIdSuffix)) {
      if (const uint32_t* instance = std::get_if<uint32_t>(&row.value)) {
        // The manager keeps this id when it files the component, if free.
        component->id.instance_id = *instance;
      } else {
        wrongKind(row, "UNSIGNED");
      }
    } else if (IsHandleRow(name, table->ClassName(), kFlagSuffix)) {
      // The flag comes back with the id it was saved with, so a level saved
      // after a load that renumbered its components (flag set) reads back
      // as it was saved. A component renumbered now gets the flag set again.
      if (const bool* flag = std::get_if<bool>(&row.value)) {
        component->id.type_id_is_set = *flag;
      } else {
        wrongKind(row, "BOOL");
      }
    }
    // A file name leading out of "Assets/" leaves the property as it was.
    if (!AssetNameRowAllowed(row, fileName)) continue;
    // Rows that do not apply (handle rows, other classes, unknown paths,
    // values of another kind) change nothing.
    table->SetByQualifiedPath(object, name, row.value);
  }

  if (rowsBeforeEntity) {
    LogToEngine("%s: %d rows before a record's \"EntityID\" row dropped\n", fileName.c_str(), rowsBeforeEntity);
  }
  if (scriptRowsWithoutScript) {
    LogToEngine("%s: %d script rows outside a c_Lua component dropped\n", fileName.c_str(), scriptRowsWithoutScript);
  }
  return readError;
}

// ---- Levels ----------------------------------------------------------------------------

void Serializer::LoadScene(std::string name, bool load) {
  if (!g_Engine) return;
  g_Engine->mCurrentScene = name;
  SerializeScene(name, load);
  if (load) AppendScene("uitest.txt");
  if (g_s_Physics) g_s_Physics->BindComponents();
}

const TextfileError* Serializer::AppendScene(const std::string& name) {
  bool opened = false;
  return AppendSceneFile(name, opened);
}

namespace {
// Writes every entity a save keeps to the file at `path`.
const TextfileError* WriteSceneFile(FactoryBase& factory, const std::string& path) {
  stream file;
  const TextfileError* e = file.Open(false, path.c_str(), stream::kFloatsAsText);
  if (!e) {
    // Entities are numbered in the order they are written, as a load of
    // the file alone numbers them: the entities left out (the loading
    // screen's, the interface's) leave no gaps, so saving what a load of
    // this file gives writes the same numbers again.
    uint32_t savedId = 0;
    for (auto& [id, entity] : factory.mEntities) {
      (void)id;
      if (Serializer::IsSkippedName(entity.mName)) continue;
      if ((e = Serializer::WriteEntity(file, entity, savedId++))) break;
    }
    // Close commits the file; on any error the old file stays as it was.
    const TextfileError* closed = file.Close();
    if (!e) e = closed;
  }
  return e;
}
}  // namespace

const TextfileError* Serializer::WriteSceneToMemory(std::string& bytes) {
  bytes.clear();
  if (!g_Engine) return &err::kOpenForWriting;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  static unsigned counter = 0;
  const std::string path =
      (folder / ("velith-snapshot-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".txt")).string();
  const TextfileError* e = WriteSceneFile(g_Engine->factory, path);
  if (!e) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) e = &err::kOpenForReading;
    else bytes = text.str();
  }
  std::filesystem::remove(path, ec);
  if (e) {
    bytes.clear();
    LogFileError("Failed to take the level snapshot", path, e);
  }
  return e;
}

const TextfileError* Serializer::SerializeScene(const std::string& name, bool load) {
  if (!g_Engine) return load ? &err::kOpenForReading : &err::kOpenForWriting;
  FactoryBase& factory = g_Engine->factory;
  std::string path;
  const bool pathOk = MakeFilePath(kSceneFolder, name, path);

  if (!load) {
    if (!pathOk) {
      LogRefusedName(name);
      return &err::kOpenForWriting;
    }
    const TextfileError* e = WriteSceneFile(factory, path);
    if (e) LogFileError("Failed to save the level", path, e);
    return e;
  }

  // The old scene goes: entities, the systems' scene state, every component.
  factory.mEntities.clear();
  factory.mNextEntityID = 0;
  // Queued destructions name entities that no longer exist; their ids will
  // belong to the entities about to be read.
  factory.mPendingDestroy.clear();
  g_Engine->systemManager.PreSceneLoad();
  g_Engine->systemManager.OnSceneLoad();
  factory.ClearAllManagers();

  if (!pathOk) {
    // No scene name (no "Config.txt"): an empty scene, nothing to report.
    if (!name.empty()) LogRefusedName(name);
    return &err::kOpenForReading;
  }
  stream file;
  const std::string* snapshot = Hooks().sceneSource ? Hooks().sceneSource(name) : nullptr;
  const TextfileError* opened =
      snapshot ? file.OpenForReadingFromMemory(snapshot->data(), snapshot->size()) : file.Open(true, path.c_str(), 0);
  if (opened) {
    // No scene name (no "Config.txt"): an empty scene, nothing to report.
    if (!name.empty()) LogFileError("Could not open the level", path, opened);
    return opened;
  }

  // The loading screen: its icons are shown while the level is read.
  const std::string& scene = g_Engine->mCurrentScene;
  const bool drawLoadingScreen = scene != "splashscreen.txt" && scene != "mainmenu.txt";
  std::vector<c_UI*> drawList;
  bool screenOpened = false;
  AppendSceneFile("LoadingScreen.txt", screenOpened);
  c_UI* icon2 = GetUIComponent(factory.FindEntityByName("UILoadingIcon2"));
  c_UI* icon = GetUIComponent(factory.FindEntityByName("UILoadingIcon"));
  if (icon2) {
    if (drawLoadingScreen) icon2->display = true;
    drawList.push_back(icon2);
  }
  if (icon) {
    icon->display = true;
    drawList.push_back(icon);
  }
  if (screenOpened && (!icon2 || !icon)) {
    LogToEngine("LoadingScreen.txt lacks %s with a c_UI; the loading screen shows without it\n",
        !icon2 && !icon ? "\"UILoadingIcon2\" and \"UILoadingIcon\""
                        : (!icon2 ? "\"UILoadingIcon2\"" : "\"UILoadingIcon\""));
  }

  long long animationStart = SteadyNow();
  int counter = 0;
  const TextfileError* e = ReadEntities(file, path, [&] {
    if (counter < 6) {
      ++counter;
      return;
    }
    counter = 0;
    SceneLoadHooks& hooks = Hooks();
    if (drawLoadingScreen && hooks.drawLoadingScreen) hooks.drawLoadingScreen(drawList);
    if (!icon) return;
    const long long now = SteadyNow();
    if (static_cast<float>(now - animationStart) / 1e10f >= 0.008f) {
      icon->currIndex += 1;
      animationStart = now;
    }
    if (icon->currIndex > icon->mEndFrame) icon->currIndex = 0;
  });

  FlushAllPending(factory);
  if (icon2) icon2->display = false;
  if (icon) icon->display = false;
  return e;
}

// ---- Typed files ---------------------------------------------------------------------

const char* Serializer::TypedFileFolder(int kind) {
  switch (static_cast<SerializeFileType>(kind)) {
    case SerializeFileType::NavMesh: return "Assets/Serialization/NavMesh/";
    case SerializeFileType::StateMachine: return "Assets/Serialization/StateMachine/";
    case SerializeFileType::Engine: return "Assets/Serialization/Engine/";
    case SerializeFileType::SpriteSheet: return "Assets/Serialization/SPRITESHEET/";
  }
  return "";
}

void Serializer::SetTypedFileKind(int kind, TypedFileKind handler) { TypedFileKinds()[kind] = std::move(handler); }

void Serializer::SerializeFile(const std::string& fileName, bool load, int kind, int index, const std::string& key) {
  (void)SerializeTypedFile(fileName, load, kind, index, key);
}

const TextfileError* Serializer::SerializeTypedFile(const std::string& fileName, bool load, int kind, int index,
                                                    const std::string& key) {
  std::string path;
  if (!MakeFilePath(TypedFileFolder(kind), fileName, path)) {
    LogRefusedName(fileName);
    return load ? &err::kOpenForReading : &err::kOpenForWriting;
  }
  stream file;
  if (load) {
    if (const TextfileError* e = file.Open(true, path.c_str(), 0)) {
      // A missing file is a normal case (no configuration, say).
      if (e != &err::kFileNotFound) LogFileError("Could not read", path, e);
      return e;
    }
    const TextfileError* e = ReadTypedFile(file, kind);
    if (e) LogFileError("Could not read", path, e);
    return e;
  }
  PropertyRowList rows;
  if (const TextfileError* e = CollectTypedFileRows(kind, index, key, rows)) {
    LogFileError("Nothing to save in", path, e);
    return e;
  }
  DropRowsWithQuotes(rows, [&](const PropertyRow& row) {
    LogToEngine("%s: row \"%s\" left out of the save: its text holds a double quote\n", path.c_str(), row.name.c_str());
  });
  const TextfileError* e = file.Open(false, path.c_str(), stream::kFloatsAsText);
  if (!e) {
    e = WriteTypedFile(file, rows);
    const TextfileError* closed = file.Close();
    if (!e) e = closed;
  }
  if (e) LogFileError("Failed to save", path, e);
  return e;
}

const TextfileError* Serializer::ReadTypedFile(stream& file, int kind) {
  PropertyRowList rows;
  const TextfileError* e = ReadPropertiesRecord(file, rows);
  if (e == &err::kUnexpectedRecord) rows.clear();
  auto& kinds = TypedFileKinds();
  auto it = kinds.find(kind);
  if (it != kinds.end() && it->second.apply) it->second.apply(rows, e);
  return e;
}

const TextfileError* Serializer::CollectTypedFileRows(int kind, int index, const std::string& key,
                                                      PropertyRowList& rows) {
  auto& kinds = TypedFileKinds();
  auto it = kinds.find(kind);
  if (it == kinds.end() || !it->second.collect) return nullptr;  // no object: no rows
  return it->second.collect(index, key, rows);
}

const TextfileError* Serializer::WriteTypedFile(stream& file, const PropertyRowList& rows) {
  DeclareUserTypes(file);
  return WritePropertiesRecord(file, rows);
}

// ---- Scene change ----------------------------------------------------------------------

void Serializer::ChangeScene(const std::string& scene, bool play) {
  if (!g_Engine) return;
  g_Engine->mCurrentScene = scene;
  g_Engine->isPaused = false;
  g_Engine->isPlaying = play;
  StopAllAudio();
  FactoryBase& factory = g_Engine->factory;
  for (auto& [id, entity] : factory.mEntities) factory.QueueEntityDestroy(id, &entity);
  factory.mSceneChange = true;
}

// ---- Files -------------------------------------------------------------------------------

bool Serializer::MakeFilePath(std::string_view folder, std::string_view name, std::string& path) {
  // An empty name stands for the folder itself (an unset scene name), which
  // the caller then fails to open as a file.
  std::string relative;
  if (!name.empty() && !NormalizeRelativePath(name, relative)) return false;
  // A save's temporary is never a file of its own.
  if (xcore::textfile::IsSaveTemporaryName(relative)) return false;
  path.assign(folder);
  path += relative;
  return true;
}

int Serializer::RemoveSaveTemporaries() {
  int removed = 0;
  for (const char* folder : {kSceneFolder, "Assets/Serialization/Archetypes/", "Assets/Serialization/NavMesh/",
                             "Assets/Serialization/StateMachine/", "Assets/Serialization/Engine/",
                             "Assets/Serialization/SPRITESHEET/"}) {
    removed += xcore::textfile::RemoveSaveTemporariesIn(folder);
  }
  if (removed) LogToEngine("Removed %d temporary files of interrupted saves\n", removed);
  return removed;
}

Serializer::SceneLoadHooks& Serializer::Hooks() {
  static SceneLoadHooks hooks;
  return hooks;
}
