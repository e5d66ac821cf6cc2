#pragma once
#include <cstdint>

// Which widget the inspector draws a property with. The core only stores the
// id; the editor maps it to its draw functions.
enum class PropertyWidget : uint8_t {
  Default,      // the value type's default widget, with this style's range and format
  IntSlider,    // a slider over [minimum, maximum] for an int property
  FloatSlider,  // a slider over [minimum, maximum] for a float property
};

// The inspector's per-property widget data, kept in a property's name record.
// Plain data: the property core never interprets it. A style belongs to one
// value type (the PropertyValue alternative in m_Kind); minimum and maximum
// hold an int32 range for int styles and a float range for float styles
// (a double carries both exactly).
struct PropertyEditStyle {
  uint8_t m_Kind = 0;
  PropertyWidget m_Widget = PropertyWidget::Default;
  double m_Minimum = 0.0;
  double m_Maximum = 0.0;
  const char* m_pFormat = nullptr;  // printf format of the value, or null
  float m_Speed = 1.0f;             // drag speed
  float m_Power = 1.0f;             // drag/slider power curve

  static constexpr PropertyEditStyle IntSlider(int32_t minimum, int32_t maximum, const char* format = "%d") {
    return {0, PropertyWidget::IntSlider, double(minimum), double(maximum), format, 1.0f, 1.0f};
  }
  static constexpr PropertyEditStyle FloatSlider(float minimum, float maximum, const char* format = "%.3f",
                                                 float power = 1.0f) {
    return {2, PropertyWidget::FloatSlider, double(minimum), double(maximum), format, 1.0f, power};
  }
};
