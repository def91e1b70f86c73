// "注释" in a comment is no text.
void Shows(Text& text) {
  text.text = WithNumbers("关卡 {n}", {2});
  text.text = "你好";
  Log("此处有广告");
}
