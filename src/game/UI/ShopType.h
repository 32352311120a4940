#pragma once
// Kinds of goods the popups sell or grant.
enum class ShopType : int { 无 = 0, 金币 = 1, 钻石 = 2, 体力 = 3, 去广告 = 4, 箭 = 5, 时间 = 6 };
