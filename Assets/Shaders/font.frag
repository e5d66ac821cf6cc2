#version 430 core
// The glyph's coverage (red channel) as the alpha of the text colour.
layout(location = 1) in vec2 vTexCoords;

out vec4 FragColor;

uniform sampler2D text;
uniform vec3 textColor;

void main() { FragColor = vec4(textColor, texture(text, vTexCoords).r); }
