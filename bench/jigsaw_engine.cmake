qx_bench(jigsaw_engine LIBS qx_jigsaw_engine)
