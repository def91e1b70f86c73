-- wrk: "GetScore.php" as the leaderboard asks for it: limit 30, one of the game's four bands at random,
-- and now and then the top-1 widget's request. Counts replies that are not 200 or have an empty body.
local bands = {
  "limit=30&minScore=1000",
  "limit=30&minScore=500&maxScore=1000",
  "limit=30&minScore=100&maxScore=500",
  "limit=30&minScore=0&maxScore=100",
}
local common = dofile(os.getenv("ORCHARD_BENCH_LUA_DIR") .. "/common.lua")
common.setup()

function request()
  return common.post("GetScore.php", bands[math.random(#bands)])
end

function response(status, headers, body)
  common.count(status == 200 and #body > 0)
end
