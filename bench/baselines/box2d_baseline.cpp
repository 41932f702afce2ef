#include "box2d_baseline.h"

#include <box2d/box2d.h>

#include <vector>

namespace crowd_bench {
namespace {

constexpr int kVelocityIterations = 8;  // solver passes a step: the usual 8 and 3
constexpr int kPositionIterations = 3;
constexpr float kDensity = 1.0f;        // kg/m^2; equal for all, so only the ratio matters
constexpr float kArrived = 0.05f;       // metres: closer than this a zombie stops instead of jittering

}  // namespace

struct Box2dBaseline::Impl {
  Scenario scenario;
  b2World world{b2Vec2(0, 0)};
  std::vector<b2Body*> bodies;  // zombies in the scenario's order; owned by the world
  std::size_t wallCount = 0;

  explicit Impl(const Scenario& s) : scenario(s) {
    // One static body holds every wall box, as a level's static geometry usually is.
    b2BodyDef wallDef;
    b2Body* walls = world.CreateBody(&wallDef);
    for (const WallRect& w : s.walls) {
      b2PolygonShape box;
      const float hx = 0.5f * static_cast<float>(w.maxX - w.minX);
      const float hz = 0.5f * static_cast<float>(w.maxZ - w.minZ);
      box.SetAsBox(hx, hz, b2Vec2(static_cast<float>(w.minX) + hx, static_cast<float>(w.minZ) + hz), 0);
      walls->CreateFixture(&box, 0);
    }
    wallCount = s.walls.size();

    b2CircleShape circle;
    circle.m_radius = Scenario::kAgentRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = kDensity;
    fixture.friction = 0;  // slide along walls and each other, as the crowd does
    fixture.restitution = 0;
    bodies.reserve(s.starts.size());
    for (const Point& p : s.starts) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(p.x, p.z);
      def.fixedRotation = true;  // a zombie's facing is not the physics' business
      b2Body* body = world.CreateBody(&def);
      body->CreateFixture(&fixture);
      bodies.push_back(body);
    }
  }

  void Step(float t, float dt) {
    const Point player = scenario.PlayerAt(t);
    const b2Vec2 target(player.x, player.z);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      b2Vec2 toward = target - bodies[i]->GetPosition();
      const float distance = toward.Normalize();
      bodies[i]->SetLinearVelocity(distance > kArrived ? scenario.speeds[i] * toward : b2Vec2(0, 0));
    }
    world.Step(dt, kVelocityIterations, kPositionIterations);
  }

  std::size_t BytesUsed() const {
    const auto agents = bodies.size();
    const auto proxies = static_cast<std::size_t>(world.GetProxyCount());
    const auto contacts = static_cast<std::size_t>(world.GetContactCount());
    const std::size_t treeNodes = proxies > 0 ? 2 * proxies - 1 : 0;  // a full binary tree over the proxies
    return sizeof(b2World) + (agents + 1) * sizeof(b2Body) +
           (agents + wallCount) * (sizeof(b2Fixture) + sizeof(b2FixtureProxy)) + agents * sizeof(b2CircleShape) +
           wallCount * sizeof(b2PolygonShape) + treeNodes * sizeof(b2TreeNode) + contacts * sizeof(b2Contact) +
           bodies.capacity() * sizeof(b2Body*);
  }
};

Box2dBaseline::Box2dBaseline(const Scenario& scenario) : impl_(std::make_unique<Impl>(scenario)) {}
Box2dBaseline::~Box2dBaseline() = default;

void Box2dBaseline::Step(float t, float dt) { impl_->Step(t, dt); }
std::size_t Box2dBaseline::BytesUsed() const { return impl_->BytesUsed(); }
std::size_t Box2dBaseline::AgentCount() const { return impl_->bodies.size(); }

Point Box2dBaseline::AgentPosition(std::size_t i) const {
  const b2Vec2 p = impl_->bodies[i]->GetPosition();
  return {p.x, p.y};
}

}  // namespace crowd_bench
