#pragma once
class c_ShadowStretching;

// Gives the player's component its shadow form at scene start. The form is
// the entity the stored id names when that one is tagged "ActualShadow",
// else the level's first entity tagged "ActualShadow" that carries a
// c_ShadowStretching, else a new copy of the player (named and tagged
// "ActualShadow", logic type SHADOW, no gravity, casting no shadow). The
// form is scaled to (0.5, 0.3, 0.5) and hidden; its AABB (added when it has
// none) is its only enabled collider, and all its colliders are on layer 3.
// Both components then name the form's id. Nothing for a component that is
// itself a form.
void SetUpShadow(c_ShadowStretching& player);
