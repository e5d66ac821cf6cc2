/*
 * Turns a vertex and a fragment text into one GL program, then sets uniforms on it by name. The
 * constructor reads, compiles and links, and combines each result into linked instead of stopping
 * at the first failure. Later sets go through two caches, one for single names and one for mat4
 * arrays, which are filled on first use and emptied when the program is deleted. Matrices are
 * transposed on the CPU before upload. Construction and sets need a current GL context, and a set
 * acts on whichever program is in use, so Use() comes first.
 */
#include "Engine/Graphics/Shader.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include <SDL.h>
#include <epoxy/gl.h>

#include "Platform/FileSystem.h"

namespace {
bool ReadStream(std::ifstream& in, std::string& out) {
  // An empty file sets failbit on the text stream, not on in, so it counts as read and gives an
  // empty text.
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  out = text.str();
  return true;
}

GLuint CompileStage(GLenum stage, const std::string& text, const char* type, const std::string& path, bool& ok) {
  GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  // The check stands left of && so that its log is printed even when ok is already false; one
  // earlier failure does not hide the next.
  ok = Shader::CheckCompileErrors(shader, type, path) && ok;
  return shader;
}

void TransposeInto(const Matrix4x4& m, float* out) {
  for (int r = 0; r < 4; ++r) {
    // Row r, column c moves to column-major order: the element at row 0, column 3 (m[3]) lands in
    // out[12].
    for (int c = 0; c < 4; ++c) out[4 * c + r] = m.m[4 * r + c];
  }
}
}  // namespace

Shader::Shader(const std::string& vertexPath, const std::string& fragmentPath, int id_) : id(id_) {
  std::string vertexText;
  std::string fragmentText;
  // Both files are opened before either is read.
  bool read = IsRegularFile(vertexPath) && IsRegularFile(fragmentPath);
  std::ifstream vertexFile;
  std::ifstream fragmentFile;
  if (read) {
    // Binary mode passes the bytes on without newline translation.
    vertexFile.open(vertexPath, std::ios::binary);
    fragmentFile.open(fragmentPath, std::ios::binary);
    read = vertexFile.is_open() && fragmentFile.is_open();
  }
  if (read) read = ReadStream(vertexFile, vertexText) && ReadStream(fragmentFile, fragmentText);
  if (!read) {
    std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ " << vertexPath << " " << fragmentPath << std::endl;
  }

  // Starting from read keeps linked false after a failed read, even if the driver accepts the
  // empty text.
  bool ok = read;
  GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexText, "VERTEX", vertexPath, ok);
  GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentText, "FRAGMENT", fragmentPath, ok);
  program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  ok = CheckCompileErrors(program, "PROGRAM", vertexPath) && ok;
  // A shader deleted while attached is only marked for deletion. Detaching first lets both be
  // freed here, and the linked program no longer needs them.
  glDetachShader(program, vertex);
  glDetachShader(program, fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  linked = ok;
}

Shader::Shader(Shader&& other) noexcept
    : program(other.program), id(other.id), linked(other.linked), mLocations(std::move(other.mLocations)),
      mArrays(std::move(other.mArrays)) {
  // With its id zeroed, the source's destructor deletes nothing; otherwise both objects would
  // delete the same program.
  other.program = 0;
  other.linked = false;
  // A moved-from map has unspecified contents, so it is cleared to leave no locations of a program
  // the source no longer has.
  other.mLocations.clear();
  other.mArrays.clear();
}

Shader& Shader::operator=(Shader&& other) noexcept {
  if (this != &other) {
    // GL calls need a current context. The old program must go before its id is overwritten, and
    // the self-assignment test above keeps an object from deleting its own.
    if (SDL_GL_GetCurrentContext()) DeleteProgram();
    program = other.program;
    id = other.id;
    linked = other.linked;
    mLocations = std::move(other.mLocations);
    mArrays = std::move(other.mArrays);
    other.program = 0;
    other.linked = false;
    other.mLocations.clear();
    other.mArrays.clear();
  }
  return *this;
}

Shader::~Shader() {
  // A Shader that outlives the context makes no GL call.
  if (SDL_GL_GetCurrentContext()) DeleteProgram();
}

// Can be called repeatedly, since a zero id skips the GL call. The caches are emptied because
// locations belong to one program; afterwards lookups give -1 and sets are ignored. Unlike the
// destructor, it does not test for a context.
void Shader::DeleteProgram() {
  if (program != 0) glDeleteProgram(program);
  program = 0;
  linked = false;
  mLocations.clear();
  mArrays.clear();
}

bool Shader::CheckCompileErrors(uint32_t object, const std::string& type, const std::string& path) {
  GLint success = 0;
  char log[1024] = {0};
  const char* prefix = nullptr;
  // Programs and shaders have separate status and log queries, so type must match the kind of
  // object passed.
  if (type == "PROGRAM") {
    glGetProgramiv(object, GL_LINK_STATUS, &success);
    if (!success) {
      glGetProgramInfoLog(object, sizeof log, nullptr, log);
      prefix = "ERROR::PROGRAM_LINKING_ERROR of type: ";
    }
  } else {
    glGetShaderiv(object, GL_COMPILE_STATUS, &success);
    if (!success) {
      glGetShaderInfoLog(object, sizeof log, nullptr, log);
      prefix = "ERROR::SHADER_COMPILATION_ERROR of type: ";
    }
  }
  // prefix is set only on failure, so it doubles as the failure flag.
  if (!prefix) return true;
  std::cout << prefix << type << " " << path << "\n"
            << log << "\n -- --------------------------------------------------- -- " << std::endl;
  return false;
}

void Shader::SetMat4(uint32_t program, const std::string& name, const Matrix4x4& m) {
  float t[16];
  TransposeInto(m, t);
  // Looks the name up on every call, without the cache. The upload goes to the program in use, so
  // that must be the one passed in. GL_FALSE because t is already transposed.
  glUniformMatrix4fv(glGetUniformLocation(program, name.c_str()), 1, GL_FALSE, t);
}

void Shader::Use() const { glUseProgram(program); }

int32_t Shader::Location(std::string_view name) {
  // The transparent hash finds a string_view without building a string; only a miss allocates.
  auto it = mLocations.find(name);
  if (it != mLocations.end()) return it->second;
  // GL needs a null-terminated name, which a string_view does not promise.
  std::string key(name);
  const GLint location = program != 0 ? glGetUniformLocation(program, key.c_str()) : -1;
  // A result of -1 is stored too, so a missing name is asked of the driver only once.
  mLocations.emplace(std::move(key), location);
  return location;
}

void Shader::SetMat4(std::string_view name, const Matrix4x4& m) {
  float t[16];
  TransposeInto(m, t);
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, t);
}

void Shader::SetInt(std::string_view name, int value) { glUniform1i(Location(name), value); }

void Shader::SetFloat(std::string_view name, float value) { glUniform1f(Location(name), value); }

void Shader::SetVec3(std::string_view name, const Vector3f& v) { glUniform3f(Location(name), v.x, v.y, v.z); }

void Shader::SetVec3(std::string_view name, float x, float y, float z) { glUniform3f(Location(name), x, y, z); }

// The first call for a name asks the driver for the location and active size of its element 0 and
// stores both, even when the array is missing. With size 100 and count 120, n is 100: 1600 floats
// are staged and 100 is returned.
size_t Shader::SetMat4Array(std::string_view arrayName, const Matrix4x4* matrices, size_t count) {
  auto it = mArrays.find(arrayName);
  if (it == mArrays.end()) {
    ArrayInfo info;
    std::string first = std::string(arrayName) + "[0]";
    if (program != 0) {
      info.location = glGetUniformLocation(program, first.c_str());
      const GLuint index = glGetProgramResourceIndex(program, GL_UNIFORM, first.c_str());
      // Size stays 0 unless both lookups succeed, which makes the test below return 0.
      if (info.location >= 0 && index != GL_INVALID_INDEX) {
        const GLenum property = GL_ARRAY_SIZE;
        GLint size = 0;
        glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &size);
        info.size = std::max(size, 0);
      }
    }
    it = mArrays.emplace(std::string(arrayName), info).first;
  }
  const ArrayInfo& info = it->second;
  if (info.location < 0 || info.size == 0 || count == 0) return 0;
  const size_t n = std::min(count, static_cast<size_t>(info.size));
  // The staging buffer is kept between calls, so it reallocates only when a larger array arrives.
  mStaging.resize(n * 16);
  for (size_t i = 0; i < n; ++i) TransposeInto(matrices[i], mStaging.data() + 16 * i);
  glUniformMatrix4fv(info.location, static_cast<GLsizei>(n), GL_FALSE, mStaging.data());
  return n;
}
