-- Lies outside Assets/Lua/: require must not find it.
return { escaped = true }
