# The main window's layout work, in the running dialog with the shipped skin.
if(TARGET qx_jigsaw_ui AND TARGET varnix2_skin)
  qx_bench(jigsaw_main LIBS qx_jigsaw_ui qx_jigsaw_filter qx_filterhost)
  get_property(varnix2_skin GLOBAL PROPERTY QX_VARNIX2_SKIN)
  target_include_directories(bench_jigsaw_main PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(bench_jigsaw_main PRIVATE QX_VARNIX2_SKIN="${varnix2_skin}")
  add_dependencies(bench_jigsaw_main varnix2_skin)
endif()
