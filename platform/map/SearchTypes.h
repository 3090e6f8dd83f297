#pragma once

// Requests and answers of the place search service.

#include <string>
#include <vector>

#include "platform/location/Coordinate.h"

namespace mapkit {

using geo::Coordinate;

struct Poi {
  std::string name, type, address;
  Coordinate location;
  double distance = 0;  // metres from the point asked about
};

struct PlaceSearchRequest {
  int searchType = 0;
  std::string keywords;
  std::vector<std::string> cities;
  bool requireExtension = false;
};
struct PlaceSearchResponse {
  std::vector<Poi> pois;
};

struct GeocodeRequest {
  int searchType = 0;
  std::string address;
  std::vector<std::string> cities;  // empty: anywhere
};
struct Geocode {
  std::string formattedAddress, province, city, district, township, neighbourhood;
  Coordinate location;
};
struct GeocodeResponse {
  std::vector<Geocode> geocodes;
};

struct ReGeocodeRequest {
  int searchType = 0;
  Coordinate location;
  double radius = 1000;  // metres
  bool requireExtension = false;
};
struct ReGeocodeResponse {
  Coordinate location;  // the point asked about
  // Empty outside the town.
  std::string formattedAddress;
  std::string city, district, township, neighbourhood, street;
  std::vector<Poi> pois;  // with the extension only, nearest first
};

struct InputTipsRequest {
  int searchType = 0;
  std::string keywords;
  std::vector<std::string> cities;  // empty: anywhere
};
struct Tip {
  std::string name, district;
  Coordinate location;
  std::string adcode;  // the area's code; empty when the service gives none
};
struct InputTipsResponse {
  std::vector<Tip> tips;
};

struct RouteRequest {
  int searchType = 0;
  Coordinate origin, destination;
  std::string city;
  bool requireExtension = false;
};
struct RoutePath {
  double distance = 0;  // metres
  double duration = 0;  // seconds
  std::vector<Coordinate> polyline;
  std::string strategy;  // how the path was chosen, for the route lists
  double tolls = 0;      // yuan
};
struct Transit {
  double cost = 0;  // yuan
  double duration = 0;
  double walkingDistance = 0;
  std::vector<Coordinate> polyline;
  std::vector<std::string> busLines;  // the bus lines ridden, in order
};
struct RouteResponse {
  Coordinate origin, destination;
  std::vector<RoutePath> paths;
  std::vector<Transit> transits;
};

}  // namespace mapkit
