-- The rules of defeat of a playable level, on the level's "LevelRules"
-- entity.
--
-- A player caught by a guard after reaching a checkpoint (entities named
-- "Checkpoint1", "Checkpoint2", ...) starts again at the checkpoint reached
-- last: the doors, switches and keys used since then are put back (Reset)
-- and the list of used objects is cut back to what it was there; the guard
-- that caught it goes back to its post, its detection meter empty. A player
-- caught before any checkpoint, or one whose machine has already gone to
-- its END state, has lost the level: mGameLose brings the defeat music and
-- voice, and the pause menu's Restart loads the level again.
--
-- Only locals: nothing of this script is saved with the level.
local checkpoints = {}
local reached = nil
local usedWhenReached = 0
local lost = false

-- A checkpoint counts as reached inside its trigger box (4 wide, 2 deep).
local halfWidth = 2.0
local halfDepth = 1.0

local function PlayerLogic()
  local player = GetPlayerEntity()
  if player == nil then return nil, nil end
  return player, player:fGetc_Logic()
end

local function Dead(logic)
  local machine = logic.mStateMachine
  local state = machine and machine.mCurrentState
  return state ~= nil and state.mStateType == STATE_TYPE.END
end

local function NoteCheckpoint(player, logic)
  local at = player:fGetc_Transform().mTrans
  for _, checkpoint in ipairs(checkpoints) do
    local c = checkpoint:fGetc_Transform().mTrans
    if math.abs(at.x - c.x) <= halfWidth and math.abs(at.z - c.z) <= halfDepth and checkpoint ~= reached then
      reached = checkpoint
      usedWhenReached = #logic.door_switch_key_list
    end
  end
end

-- The guard that caught the player stands in its kill (state type 16,
-- which the script table does not name): it is sent on to its walk back
-- (the templates' way out of the kill) with its detection meter empty, so
-- that the player starting again is not caught at once.
local kKill = 16
local function CalmCatchers()
  for _, other in ipairs(GetAllLogicComponents()) do
    local machine = other.mStateMachine
    local state = machine and machine.mCurrentState
    if state ~= nil and state.mStateType == kKill then
      other.mChangeState = true
      other.mHiddenFactor = 0.0
    end
  end
end

local function Restart(player, logic)
  local kept = {}
  for i, state in ipairs(logic.door_switch_key_list) do
    if i <= usedWhenReached then
      kept[#kept + 1] = state
    else
      state:Reset()
    end
  end
  logic.door_switch_key_list = kept
  logic.mHealth = 100
  CalmCatchers()
  local c = reached:fGetc_Transform().mTrans
  local standing = player:fGetc_Transform().mTrans.y
  local at = Vector3f.new(c.x, standing, c.z)
  player:fGetc_Transform().mTrans = at
  local body = player:fGetc_Rigidbody()
  if body ~= nil then
    body.mVelocity = Vector3f.new(0, 0, 0)
    body.mFuturePos = at
  end
end

function Init()
  checkpoints = {}
  local i = 1
  while true do
    local checkpoint = fGetEntityByEntityName("Checkpoint" .. i)
    if checkpoint == nil then break end
    checkpoints[#checkpoints + 1] = checkpoint
    i = i + 1
  end
  reached = nil
  usedWhenReached = 0
  lost = false
end

function Update()
  if lost then return end
  local player, logic = PlayerLogic()
  if logic == nil then return end
  NoteCheckpoint(player, logic)
  if logic.mHealth > 0 then return end
  if reached ~= nil and not Dead(logic) then
    Restart(player, logic)
    return
  end
  lost = true
  Getg_s_LogicPtr().mGameLose = true
end
