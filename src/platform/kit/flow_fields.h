#pragma once
// The crowd's flow fields: per target cell, the first step of a shortest walk from every cell,
// shared by all who walk to that cell, and the steering that follows them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace kit {

class CrowdWalls;

// How much room a walker of the radius (metres) needs: 0 for bodies up to 0.5 m, which pass
// wherever there is floor; k for bodies up to k + 0.5 m, which fit where k rings of open floor
// surround a cell (the walls' clearance); at most 3.
int ClearanceClass(float radius);
inline constexpr int kClearanceClasses = 4;

// A flow field towards one target cell: from every cell, the first step of a shortest walk.
struct FlowField {
  int targetCol = -1, targetRow = -1;
  int clearance = 0;  // the class of walkers it serves (ClearanceClass)
  std::uint64_t lastUse = 0;
  bool ready = false;  // false while it is still being built
  // On the padded grid: the neighbour each cell is reached through (1-8, 0: none, the target or
  // no path), recorded as the walking distances are built: steering reads one byte a walker.
  std::vector<std::uint8_t> next;
};

// Where the fields' time goes, for tools and benchmarks (wall-clock nanoseconds, never read by
// the simulation).
struct FieldStats {
  // the fields made, and the slices of fields built a frame at a time (part of steering)
  std::uint64_t fieldNanos = 0, sliceNanos = 0;
  std::uint64_t steers = 0, fields = 0;
  std::uint64_t wholeFields = 0;  // fields made at once rather than a slice a frame
};

class FlowFields {
 public:
  // The direction to walk from `from` towards `target` (unit, or zero when there), and the
  // waypoint it heads for: the next cell on the shortest walk for a body of `radius` metres, or
  // the target once in sight.
  engine::Vec2 Steer(engine::Vec3 from, engine::Vec3 target, engine::Vec3* waypoint, CrowdWalls& walls, float radius = 0);
  // The field towards the cell of `target` for walkers of a clearance class. A field depends only
  // on the walls, its cell and its class, so it stands until the walls change. A target in a new
  // cell gets its own field, built a slice a frame while the field of a cell nearby serves (made
  // whole at once when none is near); one build of the smallest bodies' fields and one of a
  // bigger class's run at a time. A bigger class's field walks only the cells it fits in. Null
  // without a map grid.
  const FlowField* FieldFor(engine::Vec3 target, CrowdWalls& walls, int clearance = 0);
  // Builds the next slice of the field under way, if any; once a frame.
  void AdvanceBuild(CrowdWalls& walls);
  // The steps of the field last given, which a crowd steering towards one target reads all over.
  std::span<const std::uint8_t> lastSteps() const;

  // The fields kept for the walls as they are (fields of walls since changed are gone).
  std::size_t count(const CrowdWalls& walls) const;
  const FieldStats& stats() const { return stats_; }

 private:
  static constexpr std::uint32_t kUnreachable = 0xffffffffu;
  // Dial's algorithm over the padded grid, resumable: a refresh of a field runs a slice a frame
  // while the field it replaces keeps serving, so no frame pays for a whole map.
  // Its tables and the steps of replaced fields are reused, so once the field slots are all in use
  // a build allocates nothing.
  struct Dial {
    std::vector<std::uint32_t> distance;  // tenths of a metre; kUnreachable where no path yet
    std::vector<std::uint8_t> next;
    std::uint32_t d = 0;
    std::size_t bucketPos = 0, pending = 0;
    const std::uint8_t* walk = nullptr;  // the padded cells it may walk (the walls', or a class's)
    std::array<std::vector<std::uint32_t>, 16> buckets;
  };
  // Drops the fields made for walls that have since changed.
  void Follow(const CrowdWalls& walls);
  void ComputeField(FlowField& f, const CrowdWalls& walls);
  void StartDial(Dial& dial, int col, int zi, const CrowdWalls& walls, const std::uint8_t* walk);
  bool RunDial(Dial& dial, std::size_t budget, const CrowdWalls& walls);  // true when done
  void StartBuild(std::size_t field, const CrowdWalls& walls);
  void FinishField(FlowField& f, Dial& dial);  // swaps the dial's steps into the field
  // The field of a class above 0 for the cell: its own when ready, else one of a cell close by
  // while its own is built, else its own made whole now.
  const FlowField* RoomyField(int col, int zi, int clearance, CrowdWalls& walls);
  // Per padded cell, whether a walker of the class fits there (for the walls as they are now).
  const std::vector<std::uint8_t>& RoomFor(int clearance, const CrowdWalls& walls);
  // A field to fill: a new one while there is room, else the least used, never `keep`.
  std::size_t TakeFieldSlot(const FlowField* keep);

  std::vector<FlowField> fields_;
  std::uint32_t wallsVersion_ = 0;  // of the walls the fields were made for
  std::uint64_t fieldUse_ = 0;
  FieldStats stats_;
  Dial build_;
  std::ptrdiff_t building_ = -1;  // the field being built; a change of the walls drops it with the fields
  // FieldFor's last answer, until the fields change: the cell asked for, the field given and
  // whether it was the cell's own (a use to count) or a nearby one serving while it is built.
  struct LastAsk {
    int col = -1, row = -1;
    std::size_t field = SIZE_MAX;
    bool own = false;
  };
  LastAsk lastAsk_;  // of the smallest bodies' fields
  // RoomyField's last answer of a ready field, until the fields change.
  struct LastRoomy {
    int col = -1, row = -1, clearance = -1;
    std::size_t field = SIZE_MAX;
  };
  LastRoomy lastRoomy_;
  struct RoomTable {
    std::uint32_t wallsVersion = 0;
    std::vector<std::uint8_t> fits;
  };
  std::array<RoomTable, kClearanceClasses> room_;
  // The one build of a bigger class's field under way, beside the smallest bodies' one.
  Dial roomyBuild_;
  std::ptrdiff_t roomyBuilding_ = -1;
};

}  // namespace kit
