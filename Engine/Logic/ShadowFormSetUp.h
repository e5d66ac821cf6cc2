#pragma once
class c_ShadowStretching;

// Gives the player's component its shadow form at scene start: an entity
// named and tagged "ActualShadow" holding a c_ShadowStretching marked as the
// form (added to the manager at once), both components naming the form's
// id. Nothing for a component that is itself a form.
//
// This is the set-up's skeleton: the form is not yet a copy of the player
// (no model, body or colliders of its own).
void SetUpShadow(c_ShadowStretching& player);
