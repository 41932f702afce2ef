#include "detour_baseline.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace crowd_bench {
namespace {

// Live bytes of one baseline's navmesh and crowd. The library's allocator is one per process, so
// each block remembers which baseline was building or stepping when it was taken.
struct ByteCount {
  std::size_t live = 0;
};

thread_local ByteCount* g_countInto = nullptr;

struct alignas(std::max_align_t) BlockHeader {
  std::size_t size;
  ByteCount* owner;
};

void* CountingAlloc(size_t size, dtAllocHint) {
  void* raw = std::malloc(sizeof(BlockHeader) + size);
  if (raw == nullptr) return nullptr;
  auto* header = new (raw) BlockHeader{size, g_countInto};
  if (header->owner != nullptr) header->owner->live += size;
  return header + 1;
}

void CountingFree(void* p) {
  if (p == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(p) - 1;
  if (header->owner != nullptr) header->owner->live -= header->size;
  std::free(header);
}

// Installs the counting allocator on first use. It must come before the process's first Detour
// allocation, since CountingFree cannot free a block it did not hand out; nothing else here uses
// Detour, so the first baseline built is early enough. It stays installed for good.
void InstallCountingAllocator() {
  static const bool installed = [] {
    dtAllocSetCustom(CountingAlloc, CountingFree);
    return true;
  }();
  (void)installed;
}

// Charges Detour's allocations to `count` while alive.
class CountInto {
 public:
  explicit CountInto(ByteCount& count) : previous_(g_countInto) { g_countInto = &count; }
  ~CountInto() { g_countInto = previous_; }
  CountInto(const CountInto&) = delete;
  CountInto& operator=(const CountInto&) = delete;

 private:
  ByteCount* previous_;
};

// Navmesh build settings, in metres unless said.
constexpr float kCellSize = 0.35f;     // one agent radius per voxel, so erosion is exact
constexpr float kCellHeight = 0.2f;    // vertical voxel size
constexpr float kAgentHeight = 1.8f;   // clearance a zombie needs
constexpr float kAgentClimb = 0.4f;    // step height; nothing to climb on the flat floor
constexpr float kWallHeight = 2.0f;    // walls are marked as boxes up to here
constexpr float kMaxEdge = 12.0f;      // longest polygon edge along walls
constexpr float kMaxSimplify = 1.3f;   // voxels of contour simplification error
constexpr int kMinRegion = 8 * 8;      // voxels: smaller islands are dropped
constexpr int kMergeRegion = 20 * 20;  // voxels: smaller regions merge into neighbours
constexpr int kVertsPerPoly = 6;        // the most a runtime polygon may have
constexpr unsigned short kWalkFlag = 1;  // poly flag the default query filter accepts

// Crowd driving.
constexpr int kRetargetGroups = 15;         // zombies retarget in turns: one group a frame at 60 Hz
constexpr float kRetargetInterval = 0.25f;  // seconds between two retargets of one zombie
constexpr float kRetargetMove = 1.0f;       // metres the player may move before a group retargets early
constexpr float kMaxAcceleration = 8.0f;    // m/s^2
constexpr float kSeparationWeight = 2.0f;   // no unit: how hard close neighbours push apart
constexpr float kPlayerSearch[3] = {2.0f, 2.0f, 2.0f};  // half box (m) to find the player's polygon

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("detour baseline: ") + what + " failed");
}

int Voxels(float metres, float cell) { return static_cast<int>(std::ceil(metres / cell)); }

// The navmesh of the scenario's floor: one flat quad rasterized, the walls cut out as boxes, then
// eroded by the zombie radius. A single tile: 571 x 571 voxels is well inside one tile's limits.
Owned<dtNavMesh, dtFreeNavMesh> BuildNavMesh(const Scenario& s) {
  rcContext ctx(false);
  const auto size = static_cast<float>(Scenario::kSize);
  const float bmin[3] = {0, -1, 0};
  const float bmax[3] = {size, kWallHeight + 1, size};
  const int walkableHeight = Voxels(kAgentHeight, kCellHeight);
  const int walkableClimb = static_cast<int>(std::floor(kAgentClimb / kCellHeight));
  const int walkableRadius = Voxels(Scenario::kAgentRadius, kCellSize);

  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, kCellSize, &width, &height);
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  Require(solid && rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, kCellSize, kCellHeight),
          "heightfield");
  const float floorVerts[] = {0, 0, 0, 0, 0, size, size, 0, size, size, 0, 0};
  const int floorTris[] = {0, 1, 2, 0, 2, 3};
  const unsigned char floorAreas[] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
  Require(rcRasterizeTriangles(&ctx, floorVerts, 4, floorTris, floorAreas, 2, *solid, walkableClimb),
          "rasterize");

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  Require(chf && rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf), "compact");
  solid.reset();
  for (const WallRect& w : s.walls) {
    const float wmin[3] = {static_cast<float>(w.minX), -1, static_cast<float>(w.minZ)};
    const float wmax[3] = {static_cast<float>(w.maxX), kWallHeight, static_cast<float>(w.maxZ)};
    rcMarkBoxArea(&ctx, wmin, wmax, RC_NULL_AREA, *chf);
  }
  // After the walls, so the zombie radius is kept from them as well as from the map's edge.
  Require(rcErodeWalkableArea(&ctx, walkableRadius, *chf), "erode");
  Require(rcBuildDistanceField(&ctx, *chf), "distance field");
  Require(rcBuildRegions(&ctx, *chf, 0, kMinRegion, kMergeRegion), "regions");

  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  Require(contours && rcBuildContours(&ctx, *chf, kMaxSimplify, Voxels(kMaxEdge, kCellSize), *contours),
          "contours");
  Owned<rcPolyMesh, rcFreePolyMesh> mesh(rcAllocPolyMesh());
  Require(mesh && rcBuildPolyMesh(&ctx, *contours, kVertsPerPoly, *mesh), "poly mesh");
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  Require(detail && rcBuildPolyMeshDetail(&ctx, *mesh, *chf, 6 * kCellSize, kCellHeight, *detail),
          "detail mesh");
  for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = kAgentHeight;
  params.walkableRadius = Scenario::kAgentRadius;
  params.walkableClimb = kAgentClimb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = kCellSize;
  params.ch = kCellHeight;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  Require(dtCreateNavMeshData(&params, &data, &dataSize), "navmesh data");

  Owned<dtNavMesh, dtFreeNavMesh> nav(dtAllocNavMesh());
  if (!nav || dtStatusFailed(nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    Require(false, "navmesh init");
  }
  return nav;
}

}  // namespace

struct DetourBaseline::Impl {
  // The zombies retargeted together (every kRetargetGroups-th one), with when they are next due.
  struct RetargetGroup {
    float due = 0;  // seconds of game time of the next retarget
    Point aimedAt;  // where the player was at the last one
  };

  ByteCount bytes;  // first member: outlives the crowd and the navmesh whose blocks it counts
  Scenario scenario;
  Owned<dtNavMesh, dtFreeNavMesh> nav;
  Owned<dtCrowd, dtFreeCrowd> crowd;
  std::vector<RetargetGroup> groups;

  explicit Impl(const Scenario& s) : scenario(s) {
    // The crowd's neighbour grid links its entries (four per agent) by 16-bit index; past
    // kMaxAgents the links wrap and its queries never end.
    if (s.starts.size() > kMaxAgents) {
      throw std::invalid_argument("detour baseline: the crowd holds at most " + std::to_string(kMaxAgents) +
                                  " agents, asked for " + std::to_string(s.starts.size()));
    }
    InstallCountingAllocator();
    const CountInto charge(bytes);
    nav = BuildNavMesh(s);
    const int n = static_cast<int>(s.starts.size());
    crowd.reset(dtAllocCrowd());
    // The library asserts on an empty crowd, so an empty scenario still gets room for one.
    Require(crowd && crowd->init(std::max(n, 1), Scenario::kAgentRadius, nav.get()), "crowd init");

    // The medium of the usual four avoidance qualities: 5 directions, 2 rings, 2 refinements.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoid);

    dtCrowdAgentParams agent{};
    agent.radius = Scenario::kAgentRadius;
    agent.height = kAgentHeight;
    agent.maxAcceleration = kMaxAcceleration;
    agent.collisionQueryRange = Scenario::kAgentRadius * 12;
    agent.pathOptimizationRange = Scenario::kAgentRadius * 30;
    agent.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    agent.obstacleAvoidanceType = 0;
    agent.separationWeight = kSeparationWeight;
    for (int i = 0; i < n; ++i) {
      agent.maxSpeed = s.speeds[static_cast<std::size_t>(i)];
      const Point p = s.starts[static_cast<std::size_t>(i)];
      const float pos[3] = {p.x, 0, p.z};
      Require(crowd->addAgent(pos, &agent) == i, "add agent");
    }

    // Half a frame into each group's slot, so frame times never land on a boundary.
    const Point start = s.PlayerAt(0);
    groups.resize(kRetargetGroups);
    for (int g = 0; g < kRetargetGroups; ++g) {
      groups[static_cast<std::size_t>(g)].due = kRetargetInterval * (static_cast<float>(g) + 0.5f) / kRetargetGroups;
      Retarget(g, start);
    }
  }

  void Retarget(int group, Point player) {
    groups[static_cast<std::size_t>(group)].aimedAt = player;
    const float pos[3] = {player.x, 0, player.z};
    dtPolyRef ref = 0;
    float onMesh[3] = {};
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    if (dtStatusFailed(query->findNearestPoly(pos, kPlayerSearch, crowd->getFilter(0), &ref, onMesh)) || ref == 0) {
      return;  // off the mesh: the zombies keep their last target
    }
    const int n = static_cast<int>(scenario.starts.size());
    for (int i = group; i < n; i += kRetargetGroups) crowd->requestMoveTarget(i, ref, onMesh);
  }

  void Step(float t, float dt) {
    const CountInto charge(bytes);
    const Point player = scenario.PlayerAt(t);
    for (int g = 0; g < kRetargetGroups; ++g) {
      RetargetGroup& group = groups[static_cast<std::size_t>(g)];
      const float dx = player.x - group.aimedAt.x, dz = player.z - group.aimedAt.z;
      if (t < group.due && dx * dx + dz * dz <= kRetargetMove * kRetargetMove) continue;
      Retarget(g, player);
      while (group.due <= t) group.due += kRetargetInterval;
    }
    crowd->update(dt, nullptr);
  }
};

DetourBaseline::DetourBaseline(const Scenario& scenario) : impl_(std::make_unique<Impl>(scenario)) {}
DetourBaseline::~DetourBaseline() = default;

void DetourBaseline::Step(float t, float dt) { impl_->Step(t, dt); }
std::size_t DetourBaseline::BytesUsed() const { return impl_->bytes.live; }
std::size_t DetourBaseline::AgentCount() const { return impl_->scenario.starts.size(); }

Point DetourBaseline::AgentPosition(std::size_t i) const {
  const dtCrowdAgent* agent = impl_->crowd->getAgent(static_cast<int>(i));
  return {agent->npos[0], agent->npos[2]};
}

}  // namespace crowd_bench
