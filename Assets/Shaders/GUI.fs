#version 430 core
// The sprite's texel tinted; with gamma set the linear colour is encoded for
// display, so the sprite shows the colours it was painted with.
layout(location = 1) in vec2 vTexCoords;

out vec4 FragColor;

uniform sampler2D GUItexture;
uniform vec3 tint;
uniform float alpha;
uniform int gamma;

const float DISPLAY_GAMMA = 2.2;

void main() {
  vec4 texel = texture(GUItexture, vTexCoords);
  vec3 color = texel.rgb * tint;
  if (gamma != 0) color = pow(max(color, vec3(0.0)), vec3(1.0 / DISPLAY_GAMMA));
  FragColor = vec4(color, texel.a * alpha);
}
