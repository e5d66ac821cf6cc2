#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

// One OpenGL program linked from a vertex file and a fragment file. Build
// failures are printed on standard output and never stop the engine: the
// program always exists, and linked tells whether it can draw. The Shader owns
// its program and deletes it when destroyed (with a context current).
//
// Uniform locations are looked up once per name and kept: programs are never
// relinked. The Set functions need the program to be in use; a name the
// program lacks has location -1 and the set is ignored.
class Shader {
 public:
  // Reads both files, compiles both stages and links them. A file that cannot
  // be read prints "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ " with both paths;
  // the build goes on with the texts read so far.
  Shader(const std::string& vertexPath, const std::string& fragmentPath, int id);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  // The program moves with the record; the source is left without one.
  Shader(Shader&& other) noexcept;
  Shader& operator=(Shader&& other) noexcept;

  // Prints a failed compile (any type but "PROGRAM") or link ("PROGRAM") with
  // the driver's log, cut at 1024 characters. True when it succeeded.
  static bool CheckCompileErrors(uint32_t object, const std::string& type, const std::string& path);

  // Sets a mat4 on the program in use, looking the name up in program; m is
  // stored row by row and is sent transposed.
  static void SetMat4(uint32_t program, const std::string& name, const Matrix4x4& m);

  void Use() const;
  // The cached location of name in this program (-1 when it has none).
  int32_t Location(std::string_view name);

  void SetMat4(std::string_view name, const Matrix4x4& m);
  void SetInt(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetVec3(std::string_view name, const Vector3f& v);
  void SetVec3(std::string_view name, float x, float y, float z);
  // Sets elements 0 to count - 1 of the mat4 array arrayName in one call,
  // each transposed; elements past the array's size are left out. Returns the
  // number of elements set (0 when the program has no such array).
  size_t SetMat4Array(std::string_view arrayName, const Matrix4x4* matrices, size_t count);

  // Deletes the program now.
  void DeleteProgram();

  uint32_t program = 0;
  int id = 0;
  // Every stage compiled and the program linked.
  bool linked = false;

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  struct ArrayInfo {
    int32_t location = -1;
    int32_t size = 0;
  };
  std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> mLocations;
  std::unordered_map<std::string, ArrayInfo, NameHash, std::equal_to<>> mArrays;
  std::vector<float> mStaging;
};
