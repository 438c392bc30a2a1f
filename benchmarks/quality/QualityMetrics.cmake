# The quality figures as a library of their own, which the quality benchmark
# and the audio chain's tests both link; included from each, defined once.
# It needs the analyser's and the resynthesiser's libraries.
if(NOT TARGET tarno_quality_metrics)
  add_library(tarno_quality_metrics STATIC ${CMAKE_CURRENT_LIST_DIR}/QualityMetrics.cpp)
  target_include_directories(tarno_quality_metrics PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tarno_quality_metrics PUBLIC tarno_audio tarno_resynthesis
    tarno::client_common)
  tarno_configure_target(tarno_quality_metrics)
endif()
