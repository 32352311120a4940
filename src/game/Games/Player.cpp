#include "Games/Player.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(Player);

Player* Player::_inst = nullptr;

void Player::Awake() {
    if (_inst && _inst != this) qv::LogError("a second Player was created");
    _inst = this;
}

void Player::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void Player::SetWind(float /*wind_power*/, float /*wind_jd*/) { }
void Player::SetBow() { }
void Player::SetArrow() { }
void Player::SetAim() { }
void Player::AimReset(bool /*NewGame*/) { }
void Player::ArrowShoot() { }
