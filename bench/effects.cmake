qx_bench(effects LIBS qx_imaging)
