#!/usr/bin/env bash
# Writes the seed corpora of the asset-reader and serializer fuzz targets
# into fuzz/corpus/ with the project's own tools (build them first with
# ./scripts/build.sh). The record-stream corpora are written by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=build/tools
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
c=fuzz/corpus
rm -rf "$c/dds" "$c/model" "$c/wav" "$c/cursor" "$c/serializer"
mkdir -p "$c/dds" "$c/model" "$c/wav" "$c/cursor" "$c/serializer"

"$tools/velith_ddswriter" "$c/dds/dxt1-8x8-4.dds" DXT1 8 8 4 200 200 200 255
"$tools/velith_ddswriter" "$c/dds/dxt3-4x4-1.dds" DXT3 4 4 1 10 20 30 128
"$tools/velith_ddswriter" "$c/dds/dxt5-8x4-3.dds" DXT5 8 4 3 255 0 0 64

"$tools/velith_modelgen" "$scratch/models"
cp "$scratch/models/cube.fbxmvn" "$scratch/models/skinned_strip.fbxanim" "$c/model/"

"$tools/velith_make_sounds" "$scratch/sounds" 0.002
cp "$scratch/sounds/LevelBGM.wav" "$c/wav/stereo.wav"
cp "$scratch/sounds/NoEnergy.wav" "$c/wav/mono.wav"

"$tools/make_cursor" "$c/cursor/VelithCursor.cur"

# Serializer inputs: a kind byte (see fuzz/SerializerFuzzDriver.h), then
# the file.
seed() { { printf "\\x$(printf %02x "$1")"; cat; } > "$c/serializer/$2"; }
seed 0 level-default < Assets/Serialization/DefaultLevel.txt
seed 0 level-fixture < tests/serialization/fixtures/level.txt
seed 1 archetype-detached < tests/serialization/fixtures/level.txt
types='
// New Types
< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff VECTOR3:fff MODEL:s >
'
seed 0 level-script <<EOT
$types
[ Properties : 11 ]
{ Name:s Value:? }
  "EntityID"                     ;UNSIGNED #0
  "EntityName"                   ;STRING "Guard"
  "c_Transform/ComponentID"      ;UNSIGNED #1
  "c_Transform/mTrans"           ;VECTOR3 1 2 3
  "c_Lua/ComponentID"            ;UNSIGNED #3
  "c_Lua/ComponentBase/id/instance_id" ;UNSIGNED #2
  "c_Lua/mLuaFilePath"           ;STRING "Assets/Lua/fuzz.lua"
  "c_Lua/s"                      ;STRING "b"
  "c_Lua/t/k"                    ;BOOL 0
  "c_Lua/t/u/v"                  ;STRING "z"
  "c_Lua/x"                      ;DOUBLE 4
EOT
seed 2 archetype-scene <<EOT
$types
[ Properties : 4 ]
{ Name:s Value:? }
  "EntityID"                     ;UNSIGNED #0
  "EntityName"                   ;STRING "Door"
  "c_Transform/ComponentID"      ;UNSIGNED #1
  "c_Transform/mScale"           ;VECTOR3 1 2 1

[ Properties : 3 ]
{ Name:s Value:? }
  "EntityID"                     ;UNSIGNED #1
  "EntityName"                   ;STRING "Hinge"
  "c_Transform/ComponentID"      ;UNSIGNED #1
EOT
seed 3 navmesh <<EOT
$types
[ Properties : 6 ]
{ Name:s Value:? }
  "NavMesh/ID"                   ;INT 0
  "NavMesh/offset"               ;VECTOR3 0 0.5 0
  "NavMesh/InputPoints[]"        ;INT 3
  "NavMesh/InputPoints[0]"       ;VECTOR3 0 0 0
  "NavMesh/InputPoints[1]"       ;VECTOR3 4 0 0
  "NavMesh/InputPoints[2]"       ;VECTOR3 0 0 4
EOT
seed 4 statemachine <<EOT
$types
[ Properties : 4 ]
{ Name:s Value:? }
  "StateMachine/List of states[]"   ;INT 3
  "StateMachine/List of states[0]"  ;STRING "START"
  "StateMachine/List of states[1]"  ;STRING "MOVEMENT"
  "StateMachine/List of states[2]"  ;STRING "END"
EOT
ls -l "$c"/*/ | grep -c '^-' >/dev/null
