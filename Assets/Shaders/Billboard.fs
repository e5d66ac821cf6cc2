#version 430 core
layout(location = 1) in vec2 vTexCoords;

out vec4 FragColor;

uniform sampler2D GUItexture;
uniform vec3 tint;

void main() {
  vec4 texel = texture(GUItexture, vTexCoords);
  FragColor = vec4(texel.rgb * tint, texel.a);
}
