# The timeline control library with its resource pack embedded, and the sample resource library.

file(GLOB_RECURSE QV_RES_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*)
set(QV_TIMELINE_PACK ${CMAKE_BINARY_DIR}/res/QVTimelineU.qvres)
add_custom_command(
  OUTPUT ${QV_TIMELINE_PACK}
  COMMAND qvpack ${CMAKE_SOURCE_DIR}/res ${QV_TIMELINE_PACK}
  DEPENDS qvpack ${QV_RES_FILES}
  COMMENT "Packing the control's pictures and strings")
configure_file(${CMAKE_SOURCE_DIR}/support/EmbeddedPack.S.in ${CMAKE_BINARY_DIR}/res/EmbeddedPack.S @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/res/EmbeddedPack.S PROPERTIES OBJECT_DEPENDS ${QV_TIMELINE_PACK})

# The optional resource library a host may place beside its executable; built into the build
# tree only.
set(QV_SAMPLE_PACK ${CMAKE_BINARY_DIR}/res/QVIResourceU.qvres)
add_custom_command(
  OUTPUT ${QV_SAMPLE_PACK}
  COMMAND qvpack ${CMAKE_SOURCE_DIR}/res/sample ${QV_SAMPLE_PACK}
  DEPENDS qvpack ${QV_RES_FILES}
  COMMENT "Packing the sample resource library")
add_custom_target(QVIResourceU ALL DEPENDS ${QV_SAMPLE_PACK})

file(GLOB QVTIMELINE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/support/*.cpp
  ${CMAKE_SOURCE_DIR}/scrollbar/*.cpp
  ${CMAKE_SOURCE_DIR}/tracks/*.cpp
  ${CMAKE_SOURCE_DIR}/frame/*.cpp)
add_library(QVTimelineU SHARED ${QVTIMELINE_SOURCES} ${CMAKE_BINARY_DIR}/res/EmbeddedPack.S)
target_include_directories(QVTimelineU PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(QVTimelineU PUBLIC qvplatform QVDOMemHelperU)
add_dependencies(QVTimelineU QVIResourceU)
