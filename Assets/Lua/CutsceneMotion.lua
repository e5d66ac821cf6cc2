-- Steady motion of a cutscene figure, for its script (require this module):
--   local motion = require("CutsceneMotion").New("x", 1.5, 10.0, fGetEntity)
--   function Init() motion.Init() end
--   function Update() motion.Update() end
-- The entity moves along the axis ("x", "y" or "z") at `speed` units a
-- second from where the scene put it, until it has gone `distance`.
local M = {}

function M.New(axis, speed, distance, ownEntity)
  local run = {}
  local start = nil

  local function Transform()
    return GetEntity(ownEntity()):fGetc_Transform()
  end

  function run.Init()
    local t = Transform()
    if t then start = t.mTrans[axis] end
  end

  function run.Update()
    local t = Transform()
    if not t or not start then return end
    local p = t.mTrans
    p[axis] = math.min(p[axis] + speed * GetEngine().timer.dt, start + distance)
    t.mTrans = p
  end

  return run
end

return M
