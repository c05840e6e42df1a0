# The lobby, where two players meet by a room code (lobby/, HACKING.md). Two small libraries:
# zanbit_lobby, what the game needs (the messages, the codes, the client over host/net), and
# zanbit_lobby_server, the server's own part (its rooms in memory or Redis), which only the
# zanbit-lobby program links, so the game never links hiredis.

zanbit_layer(zanbit_lobby LIBS zanbit_host SOURCES
  ${ZANBIT_ROOT}/lobby/CLobbyClient.cpp
  ${ZANBIT_ROOT}/lobby/CRoomRendezvous.cpp
  ${ZANBIT_ROOT}/lobby/CRoomWatchers.cpp
  ${ZANBIT_ROOT}/lobby/LobbyMessage.cpp
  ${ZANBIT_ROOT}/lobby/LobbyPort.cpp
  ${ZANBIT_ROOT}/lobby/RoomCode.cpp)
# The game starts a net match by room code (app/CNetMatch).
target_link_libraries(zanbit_app PUBLIC zanbit_lobby)

# Redis through Debian's hiredis, when the rooms are shared between lobby processes.
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
zanbit_layer(zanbit_lobby_server LIBS zanbit_lobby PkgConfig::ENET PkgConfig::HIREDIS SOURCES
  ${ZANBIT_ROOT}/lobby/CLobbyServer.cpp
  ${ZANBIT_ROOT}/lobby/CMemoryRoomStore.cpp
  ${ZANBIT_ROOT}/lobby/CRedisRoomStore.cpp)

add_executable(zanbit-lobby ${ZANBIT_ROOT}/tools/lobby/main.cpp)
target_link_libraries(zanbit-lobby PRIVATE zanbit_lobby_server)
target_compile_definitions(zanbit-lobby PRIVATE ZANBIT_VERSION="${PROJECT_VERSION}")
zanbit_warnings(zanbit-lobby)

# A start by room code between two machines, for the NAT tests (tests/lobby/nat_test.sh): built
# with the lobby, never installed.
add_executable(zanbit-rendezvous-probe ${ZANBIT_ROOT}/tools/lobby/rendezvous_probe.cpp)
target_link_libraries(zanbit-rendezvous-probe PRIVATE zanbit_lobby)
zanbit_warnings(zanbit-rendezvous-probe)
