# FindCrowd: the crowd core library and the crowd I/O library at CROWD_SDK.
#   CROWD_SDK/include/mvkCore/*.h and include/mvkCrowdIO/*.h
#   CROWD_SDK/lib/mvkCore and lib/mvkCrowdIO
# Imported targets: Crowd::Core and Crowd::IO. Crowd_STAND_IN as for FindMaya.
include(${CMAKE_CURRENT_LIST_DIR}/MvkFindSdk.cmake)

mvk_find_sdk(Crowd CROWD_SDK
  LAYOUT "include/mvkCore/*.h, include/mvkCrowdIO/*.h, lib/mvkCore and lib/mvkCrowdIO"
  HEADERS mvkCore/MvkString.h mvkCore/Character.h mvkCrowdIO/CrowdIO.h
  LIBRARIES Core:mvkCore IO:mvkCrowdIO)

if(Crowd_FOUND)
  set_target_properties(Crowd::IO PROPERTIES INTERFACE_LINK_LIBRARIES Crowd::Core)
  set(Crowd_STAND_IN FALSE)
  # The stand-in's allocators count what is alive; the real library has no such call.
  file(STRINGS ${Crowd_INCLUDE_DIR}/mvkCore/MemoryAllocator.h _mvk_counts REGEX "liveAllocations")
  if(_mvk_counts)
    set(Crowd_STAND_IN TRUE)
  endif()
endif()
