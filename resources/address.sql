-- The area database of the area picker (address.db): provinces (type 1),
-- their cities (type 2, refrence = the province's code) and the cities'
-- districts and counties (type 3, refrence = the city's code). Read only.
CREATE TABLE province_city (
  id INTEGER PRIMARY KEY,
  zonenum INTEGER NOT NULL,
  zoneStr TEXT,
  type INTEGER NOT NULL,
  refrence INTEGER NOT NULL DEFAULT 0
);
INSERT INTO province_city (zonenum, zoneStr, type, refrence) VALUES
  (110000, '北京市', 1, 0),
  (440000, '广东省', 1, 0),
  (330000, '浙江省', 1, 0),
  (460000, '海南省', 1, 0),
  (110100, '北京市', 2, 110000),
  (110101, '东城区', 3, 110100),
  (110102, '西城区', 3, 110100),
  (110105, '朝阳区', 3, 110100),
  (110108, '海淀区', 3, 110100),
  (440100, '广州市', 2, 440000),
  (440103, '荔湾区', 3, 440100),
  (440104, '越秀区', 3, 440100),
  (440106, '天河区', 3, 440100),
  (440300, '深圳市', 2, 440000),
  (440303, '罗湖区', 3, 440300),
  (440304, '福田区', 3, 440300),
  (440305, '南山区', 3, 440300),
  (441900, '东莞市', 2, 440000),
  (330100, '杭州市', 2, 330000),
  (330102, '上城区', 3, 330100),
  (330106, '西湖区', 3, 330100),
  (330200, '宁波市', 2, 330000),
  (330203, '海曙区', 3, 330200),
  (330212, '鄞州区', 3, 330200),
  (460100, '海口市', 2, 460000),
  (460105, '秀英区', 3, 460100),
  (460106, '龙华区', 3, 460100),
  (460400, '儋州市', 2, 460000);
