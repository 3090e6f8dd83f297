/*
 * Makes the location client under its own type and invents sample tracks for two children from
 * local random numbers, without a request.
 */
#include "location/api/SVMapRequestController.h"

#include <random>

std::shared_ptr<SVMapRequestController> SVMapRequestController::create() {
  auto controller = std::make_shared<SVMapRequestController>();
  // The inherited create() would build a plain SVCPOutPut, so this one repeats its two steps.
  controller->init();
  return controller;
}

std::vector<std::vector<SVLocationModel>> SVMapRequestController::requestBackUsersLocations() {
  static thread_local std::mt19937 engine{std::random_device{}()};
  std::vector<std::vector<SVLocationModel>> lists(2);
  for (int round = 0; round < 5; ++round) {
    // One draw shifts both points: 0.007 gives (22.639969, 114.04454) and (22.625969, 114.04454).
    const double d = static_cast<double>(engine() % 10) * 0.001;
    SVLocationModel first, second;
    first.laction = {static_cast<float>(22.632969 + d), static_cast<float>(114.03754 + d)};
    second.laction = {static_cast<float>(22.632969 - d), static_cast<float>(114.03754 + d)};
    lists[0].push_back(first);
    lists[1].push_back(second);
  }
  return lists;
}
