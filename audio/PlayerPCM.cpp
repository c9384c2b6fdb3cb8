#include "audio/PlayerPCM.h"

#include "audio/PlayerWorker.h"
#include "core/Fatal.h"

namespace audio {

PlayerPCM::PlayerPCM()
    : m_worker(std::make_unique<PlayerWorker>(*this))
{
}

PlayerPCM::~PlayerPCM()
{
    // The worker pulls through this stage's input: cut the source off, then
    // stop the worker (which closes the device) before the stage goes.
    unlink();
    m_worker.reset();
}

void PlayerPCM::on_data(const AudioChunk&)
{
    os::fatal_error(u"on_data unexpected - player is active object", u"PlayerPCM::on_data");
}

void PlayerPCM::play() { m_worker->play(); }
void PlayerPCM::pause() { m_worker->pause(); }
void PlayerPCM::stop() { m_worker->stop(); }
void PlayerPCM::set_volume(double volume) { m_worker->set_volume(volume); }
double PlayerPCM::volume() { return m_worker->volume(); }
double PlayerPCM::level(int channel) { return m_worker->level(channel); }
bool PlayerPCM::is_finished() { return m_worker->is_finished(); }
uint32_t PlayerPCM::frames_pulled() { return m_worker->frames_pulled(); }
uint32_t PlayerPCM::frames_played() { return m_worker->frames_played(); }

}
