#pragma once

// Enters the typed-file kinds of the gameplay logic with the Serializer:
// navigation meshes (kind 3) and state-machine templates (kind 4), both kept
// in the logic system's lists. Entering them again changes nothing.
void RegisterLogicFileKinds();
