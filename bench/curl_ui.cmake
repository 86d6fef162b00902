qx_bench(curl_ui LIBS qx_curl_ui)
