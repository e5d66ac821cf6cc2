#version 430 core
// Interface quads. drawObject 0: a screen-space quad placed by "model" alone
// (the unit quad scaled, turned and moved in normalised device units).
// drawObject 1: a billboard, the quad's corners spread from its centre along
// the camera's right and up vectors by BillboardSize (half sizes), then
// projected with VP.
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec2 aTexCoords;

uniform mat4 model;
uniform int drawObject;
uniform vec3 BillboardSize;
uniform vec3 camUp;
uniform vec3 camRight;
uniform vec3 particleCenter_wordspace;
uniform mat4 VP;

layout(location = 1) out vec2 vTexCoords;

void main() {
  vTexCoords = aTexCoords;
  if (drawObject == 1) {
    vec3 world = particleCenter_wordspace + camRight * aCorner.x * BillboardSize.x + camUp * aCorner.y * BillboardSize.y;
    gl_Position = VP * vec4(world, 1.0);
  } else {
    gl_Position = model * vec4(aCorner, 0.0, 1.0);
  }
}
