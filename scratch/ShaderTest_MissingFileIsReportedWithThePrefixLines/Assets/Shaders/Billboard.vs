#version 430 core
// A camera-facing sprite: the unit quad's corner (-1..1) spread along the
// camera's right and up vectors by the half size.
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec2 aTexCoords;

uniform vec3 camRight;
uniform vec3 camUp;
uniform vec3 BillboardSize;
uniform vec3 particleCenter_wordspace;
uniform mat4 VP;

layout(location = 1) out vec2 vTexCoords;

void main() {
  vTexCoords = aTexCoords;
  vec3 world = particleCenter_wordspace + camRight * aCorner.x * BillboardSize.x + camUp * aCorner.y * BillboardSize.y;
  gl_Position = VP * vec4(world, 1.0);
}
