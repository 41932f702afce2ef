#pragma once
// Sound through SDL_mixer: every synthesised clip as a chunk, the world's one-shots played each
// drawn frame, and the music of the playing looped audio source, crossfaded on a change. Without
// an audio device the game runs silent and says so once.
#include <cstdint>
#include <future>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace engine {
class World;
}

namespace frontend {

class AudioPlayer {
 public:
  // Channels for one-shots; a crowd of zombies must not starve the gunshots.
  static constexpr int kEffectChannels = 28;
  // Copies of one clip started in one frame at most (thirty zombies groaning at once is noise).
  static constexpr int kSameClipPerFrame = 3;
  // Seconds for one music track to fade into the next.
  static constexpr float kCrossfadeSeconds = 1.2f;

  AudioPlayer() = default;
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Opens the device and starts synthesising the clips in the background (half a second of
  // work that the window need not wait for); false (logged once) when there is no device.
  bool Open();
  bool open() const { return open_; }
  // Blocks until every clip is ready; one-shots asked for before that are skipped.
  void WaitForClips();
  // Plays and empties the world's one-shots and follows its music; `dt` in unscaled seconds.
  void Update(engine::World& world, float dt);
  const std::string& music() const { return music_; }
  int playedThisFrame() const { return played_; }

 private:
  using WavFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
  Mix_Chunk* Chunk(const std::string& clip);
  void TakeClips();
  void FollowMusic(engine::World& world, float dt);

  bool open_ = false;
  bool audioStarted_ = false;
  bool clipsLoaded_ = false;
  std::future<WavFiles> pending_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> missingLogged_;
  std::string music_;             // the clip on the current music channel
  int musicChannel_ = 0;          // 0 or 1: the two channels reserved for music
  float musicLevel_[2] = {0, 0};  // 0..1 fade of each music channel
  float musicVolume_ = 1;         // the source's volume
  int played_ = 0;
};

}  // namespace frontend
