-- wrk: "PostScore.php" for random seeded players with changing records: a random level from 1 to 200
-- (most seeded players are below 100, so many posts raise the record), weapon and avatar within the
-- game's counts (the server refuses others). A reply other
-- than exactly "Done" counts as a failure.
local common = dofile(os.getenv("ORCHARD_BENCH_LUA_DIR") .. "/common.lua")
common.setup()

function request()
  local body = "idDevice=" .. common.seeded_player() .. "&name=Bench%20player&score=" ..
      math.random(1, 200) .. "&weapon=" .. math.random(0, 7) .. "&indexAvatar=" .. math.random(0, 10)
  return common.post("PostScore.php", body)
end

function response(status, headers, body)
  common.count(status == 200 and body == "Done")
end
