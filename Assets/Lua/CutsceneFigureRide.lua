-- A cutscene figure riding up in the elevator: it rises at a steady pace
-- from where the scene put it, until it has gone `height`.
local speed = 1.0
local height = 5.0
local start = nil

local function Transform()
  return GetEntity(fGetEntity()):fGetc_Transform()
end

function Init()
  local t = Transform()
  if t then start = t.mTrans.y end
end

function Update()
  local t = Transform()
  if not t or not start then return end
  local p = t.mTrans
  p.y = math.min(p.y + speed * GetEngine().timer.dt, start + height)
  t.mTrans = p
end
