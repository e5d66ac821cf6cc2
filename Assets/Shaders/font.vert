#version 430 core
// Glyph quads: (x, y) in pixels from the window centre, (u, v) in the glyph.
layout(location = 0) in vec4 aVertex;

uniform mat4 perspective;

layout(location = 1) out vec2 vTexCoords;

void main() {
  vTexCoords = aVertex.zw;
  gl_Position = perspective * vec4(aVertex.xy, 0.0, 1.0);
}
