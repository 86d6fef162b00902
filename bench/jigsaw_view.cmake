qx_bench(jigsaw_view LIBS qx_jigsaw_ui)
