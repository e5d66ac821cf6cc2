-- A cutscene figure walking along +x at a steady pace, from where the scene
-- put it, until it has gone `distance`.
local speed = 1.5
local distance = 10.0
local start = nil

local function Transform()
  return GetEntity(fGetEntity()):fGetc_Transform()
end

function Init()
  local t = Transform()
  if t then start = t.mTrans.x end
end

function Update()
  local t = Transform()
  if not t or not start then return end
  local p = t.mTrans
  p.x = math.min(p.x + speed * GetEngine().timer.dt, start + distance)
  t.mTrans = p
end
